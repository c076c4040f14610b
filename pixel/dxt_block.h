#pragma once

#include <cstdint>

#include "pixel/float_color.h"

// The block functions of the five DXT formats. A block holds 4 x 4 texels, passed as 16
// FloatColor in row-major order (texel 0 top-left). DXT1 blocks are 8 bytes, the others 16:
// an alpha half, then a colour block. DXT2 and DXT4 store colours premultiplied by alpha;
// their decoders return straight colours and their encoders take straight colours.
//
// Decoders work on one block. Encoders take count consecutive blocks (texels + 16 b into
// blocks + block size x b) and compress several side by side, which is much faster than one
// at a time; each block's bytes are the same either way.

using DxtBlockDecoder = void (*)(const uint8_t* block, FloatColor* texels);
using DxtBlockEncoder = void (*)(const FloatColor* texels, int count, uint8_t* blocks);

void DecodeDxt1Block(const uint8_t* block, FloatColor* texels);
void DecodeDxt2Block(const uint8_t* block, FloatColor* texels);
void DecodeDxt3Block(const uint8_t* block, FloatColor* texels);
void DecodeDxt4Block(const uint8_t* block, FloatColor* texels);
void DecodeDxt5Block(const uint8_t* block, FloatColor* texels);

void EncodeDxt1Blocks(const FloatColor* texels, int count, uint8_t* blocks);
void EncodeDxt2Blocks(const FloatColor* texels, int count, uint8_t* blocks);
void EncodeDxt3Blocks(const FloatColor* texels, int count, uint8_t* blocks);
void EncodeDxt4Blocks(const FloatColor* texels, int count, uint8_t* blocks);
void EncodeDxt5Blocks(const FloatColor* texels, int count, uint8_t* blocks);
