// Formats whose pixels are not stored one by one: 4 x 4 blocks (DXT) and
// horizontal pairs sharing their chroma (YUV and the green-pair formats).
#pragma once

#include <cstring>

#include "d3d/d3d9.h"
#include "d3d/format_descriptor.h"

inline bool IsBlockFormat(D3DFORMAT format) {
  const FormatDescriptor* row = FindFormatDescriptor(format);
  return row != nullptr &&
         (row->shape == FormatShape::Block8 || row->shape == FormatShape::Block16);
}

inline bool IsPairFormat(D3DFORMAT format) {
  const FormatDescriptor* row = FindFormatDescriptor(format);
  return row != nullptr && IsPairShape(row->shape);
}

// Two 256-entry palettes are equal when they are the same or hold the same bytes.
inline bool PalettesEqual(const PALETTEENTRY* a, const PALETTEENTRY* b) {
  if (a == b) return true;
  return a && b && std::memcmp(a, b, 256 * sizeof(PALETTEENTRY)) == 0;
}
