#pragma once

#include <cstdint>

#include "pixel/float_color.h"

// The block functions of the five DXT formats. Each works on one block and 16 texels in
// row-major order (texel 0 top-left). DXT1 blocks are 8 bytes, the others 16: an alpha
// half, then a colour block. DXT2 and DXT4 store colours premultiplied by alpha; their
// decoders return straight colours and their encoders take straight colours.

using DxtBlockDecoder = void (*)(const uint8_t* block, FloatColor* texels);
using DxtBlockEncoder = void (*)(const FloatColor* texels, uint8_t* block);

void DecodeDxt1Block(const uint8_t* block, FloatColor* texels);
void DecodeDxt2Block(const uint8_t* block, FloatColor* texels);
void DecodeDxt3Block(const uint8_t* block, FloatColor* texels);
void DecodeDxt4Block(const uint8_t* block, FloatColor* texels);
void DecodeDxt5Block(const uint8_t* block, FloatColor* texels);

void EncodeDxt1Block(const FloatColor* texels, uint8_t* block);
void EncodeDxt2Block(const FloatColor* texels, uint8_t* block);
void EncodeDxt3Block(const FloatColor* texels, uint8_t* block);
void EncodeDxt4Block(const FloatColor* texels, uint8_t* block);
void EncodeDxt5Block(const FloatColor* texels, uint8_t* block);
