#pragma once

#include <cstdint>

#include "pixel/float_color.h"

// The 8-byte alpha halves of the DXT2 to DXT5 blocks. Decoders set the alpha of 16 texels
// (row-major) and leave their colour; encoders read the texels' alpha.

// Explicit alpha: 16 4-bit alphas, texel 0 in the low nibble of byte 0.
void DecodeExplicitAlpha(const uint8_t* block, FloatColor* texels);
void EncodeExplicitAlpha(const FloatColor* texels, uint8_t* block);

// Interpolated alpha: two 8-bit endpoints, then 3-bit indices into the eight alphas they
// define (six plus exact 0 and 1 when alpha0 <= alpha1).
void DecodeInterpolatedAlpha(const uint8_t* block, FloatColor* texels);
void EncodeInterpolatedAlpha(const FloatColor* texels, uint8_t* block);
