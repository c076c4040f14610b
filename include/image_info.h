// The description of an image file that the texture services fill in.
#pragma once

#include "d3d/d3d9_types.h"

// Which reader accepted a file; the values are part of the interface.
enum class ImageFileKind : DWORD {
  Bmp = 0,
  Jpeg = 1,
  Tga = 2,
  Png = 3,
  Dds = 4,
  Ppm = 5,
  Dib = 6,
};

struct ImageInfo {
  UINT width;
  UINT height;
  UINT depth;
  UINT levelCount;
  D3DFORMAT format;
  D3DRESOURCETYPE resourceType;
  ImageFileKind fileKind;
};

static_assert(sizeof(ImageInfo) == 7 * sizeof(DWORD), "seven 32-bit fields");
