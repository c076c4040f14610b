// The description of one pixel format: its kind and channel widths.
#pragma once

#include "d3d/d3d9.h"

enum class PixelFormatKind : DWORD {
  Rgb = 0,
  Palette = 1,
  Luminance = 2,
  Signed = 3,
  DepthStencil = 4,
};

// The channel widths of d3d/format_descriptor.h (FormatChannelBits says what
// each holds), with the kind in the values the format chooser keeps.
struct PixelFormatInfo {
  DWORD format;
  PixelFormatKind kind;
  DWORD bitsPerPixel;  // 16 for block-compressed and YUV formats
  DWORD otherBits;
  DWORD alphaBits;
  DWORD redBits;
  DWORD greenBits;
  DWORD blueBits;
  DWORD isTextureTarget;  // 1: may be chosen as the closest match for another format
};
