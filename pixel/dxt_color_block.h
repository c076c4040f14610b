#pragma once

#include <cstdint>

#include "pixel/float_color.h"

// The 8-byte colour block of every DXT format: two R5G6B5 endpoint words, then 2-bit
// indices, texel 0 (top-left, row-major order) in the lowest bits.

// Writes the 16 texels of the block; alpha is 1, or 0 for the transparent index.
void DecodeColorBlock(const uint8_t* block, FloatColor* texels);

// Compresses count (at most kDxtLanes) blocks side by side: block b from the 16 texels at
// texels + 16 b into blocks + stride b. With transparency allowed, texels whose alpha is
// below 0.5 take the transparent index of the three-colour mode.
void EncodeColorBlocks(const FloatColor* texels, int count, bool allowTransparency, uint8_t* blocks,
                       int stride);
