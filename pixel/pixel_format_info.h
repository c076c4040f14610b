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

// Channel widths 0 to 4 are other, alpha, red, green and blue. Signed formats
// keep Q, W, V, U there; luminance and palette formats record luminance (or
// the palette entries' width) in red, green and blue; depth formats keep
// stencil in green and depth in blue. "other" is the luminance of
// D3DFMT_L6V5U5, D3DFMT_X8L8V8U8 and D3DFMT_CxV8U8, the alpha of
// D3DFMT_A2W10V10U10, and 1 for the two lockable depth formats.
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
