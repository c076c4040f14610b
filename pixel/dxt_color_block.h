#pragma once

#include <cstdint>

#include "pixel/float_color.h"

// The 8-byte colour block of every DXT format: two R5G6B5 endpoint words, then 2-bit
// indices, texel 0 (top-left, row-major order) in the lowest bits.

// Writes the 16 texels of the block; alpha is 1, or 0 for the transparent index.
void DecodeColorBlock(const uint8_t* block, FloatColor* texels);

// Compresses 16 texels (row-major). With transparency allowed, texels whose alpha is below
// 0.5 take the transparent index of the three-colour mode.
void EncodeColorBlock(const FloatColor* texels, bool allowTransparency, uint8_t* block);
