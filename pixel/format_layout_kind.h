// Formats whose pixels are not stored one by one: 4 x 4 blocks (DXT) and
// horizontal pairs sharing their chroma (YUV and the green-pair formats).
#pragma once

#include <cstring>

#include "d3d/d3d9.h"

inline bool IsBlockFormat(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
         format == D3DFMT_DXT4 || format == D3DFMT_DXT5;
}

inline bool IsPairFormat(D3DFORMAT format) {
  return format == D3DFMT_UYVY || format == D3DFMT_YUY2 || format == D3DFMT_R8G8_B8G8 ||
         format == D3DFMT_G8R8_G8B8;
}

// Two 256-entry palettes are equal when they are the same or hold the same bytes.
inline bool PalettesEqual(const PALETTEENTRY* a, const PALETTEENTRY* b) {
  if (a == b) return true;
  return a && b && std::memcmp(a, b, 256 * sizeof(PALETTEENTRY)) == 0;
}
