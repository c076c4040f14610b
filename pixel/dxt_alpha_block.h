#pragma once

#include <cstdint>

#include "pixel/float_color.h"

// The 8-byte alpha halves of the DXT2 to DXT5 blocks. Decoders set the alpha of 16 texels
// (row-major) and leave their colour. Encoders read the alpha of count (at most kDxtLanes)
// blocks side by side: block b from the texels at texels + 16 b into blocks + stride b.

// Explicit alpha: 16 4-bit alphas, texel 0 in the low nibble of byte 0.
void DecodeExplicitAlpha(const uint8_t* block, FloatColor* texels);
void EncodeExplicitAlphaBlocks(const FloatColor* texels, int count, uint8_t* blocks, int stride);

// Interpolated alpha: two 8-bit endpoints, then 3-bit indices into the eight alphas they
// define (six plus exact 0 and 1 when alpha0 <= alpha1).
void DecodeInterpolatedAlpha(const uint8_t* block, FloatColor* texels);
void EncodeInterpolatedAlphaBlocks(const FloatColor* texels, int count, uint8_t* blocks,
                                   int stride);
