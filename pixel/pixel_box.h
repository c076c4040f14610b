// Pixels in memory handed to the codec factory: where they are, their format,
// which part of them to convert and how.
#pragma once

#include "d3d/d3d9.h"

// A box of pixels; right, bottom and back are exclusive.
struct PixelBounds {
  UINT left;
  UINT top;
  UINT right;
  UINT bottom;
  UINT front;
  UINT back;
};

struct PixelBox {
  BYTE* data;  // pixel (0, 0) of slice 0
  D3DFORMAT format;
  UINT rowPitch;                // bytes between rows (block formats: between rows of blocks)
  UINT slicePitch;              // bytes between slices, 0 for a single slice
  PixelBounds extent;           // the pixels that exist in memory (used by block formats)
  PixelBounds box;              // the part to read or write
  DWORD dither;                 // non-zero: ordered dither when encoding
  DWORD gamma;                  // non-zero: stored values are gamma 2.2 encoded
  DWORD colorKey;               // 0: none; else ARGB whose pixels read as transparent black
  const PALETTEENTRY* palette;  // 256 entries (flags byte used as alpha) or null
};
