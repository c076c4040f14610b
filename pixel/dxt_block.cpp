#include "pixel/dxt_block.h"

#include "pixel/dxt_alpha_block.h"
#include "pixel/dxt_color_block.h"
#include "pixel/dxt_dither.h"

namespace {

// Undoes the premultiplication. Where the stored colour is not below alpha it could only
// have come from a colour of 1; nothing is known of a colour under alpha 0.
void Unpremultiply(FloatColor* texels) {
  for (int i = 0; i < 16; ++i) {
    FloatColor& c = texels[i];
    if (c.a >= 1.0f) continue;
    if (c.a == 0.0f) {
      c.r = c.g = c.b = 0.0f;
      continue;
    }
    c.r = c.r < c.a ? c.r / c.a : 1.0f;
    c.g = c.g < c.a ? c.g / c.a : 1.0f;
    c.b = c.b < c.a ? c.b / c.a : 1.0f;
  }
}

void Premultiply(const FloatColor* texels, FloatColor* premultiplied) {
  for (int i = 0; i < 16; ++i) {
    const FloatColor& c = texels[i];
    premultiplied[i] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
  }
}

}  // namespace

void DecodeDxt1Block(const uint8_t* block, FloatColor* texels) {
  DecodeColorBlock(block, texels);
}

void DecodeDxt3Block(const uint8_t* block, FloatColor* texels) {
  DecodeColorBlock(block + 8, texels);
  DecodeExplicitAlpha(block, texels);
}

void DecodeDxt2Block(const uint8_t* block, FloatColor* texels) {
  DecodeDxt3Block(block, texels);
  Unpremultiply(texels);
}

void DecodeDxt5Block(const uint8_t* block, FloatColor* texels) {
  DecodeColorBlock(block + 8, texels);
  DecodeInterpolatedAlpha(block, texels);
}

void DecodeDxt4Block(const uint8_t* block, FloatColor* texels) {
  DecodeDxt5Block(block, texels);
  Unpremultiply(texels);
}

void EncodeDxt1Block(const FloatColor* texels, uint8_t* block) {
  // Alpha has one bit here: dither it to 0 or 1, then let the colour block mark the
  // transparent texels.
  FloatColor dithered[16];
  float carried[16] = {};
  for (int i = 0; i < 16; ++i) {
    const float v = texels[i].a + carried[i];
    dithered[i] = texels[i];
    dithered[i].a = static_cast<float>(QuantiseDxtLevel(v, 1.0f));
    DiffuseBlockError(carried, i, v - dithered[i].a);
  }
  EncodeColorBlock(dithered, true, block);
}

void EncodeDxt3Block(const FloatColor* texels, uint8_t* block) {
  EncodeExplicitAlpha(texels, block);
  EncodeColorBlock(texels, false, block + 8);
}

void EncodeDxt2Block(const FloatColor* texels, uint8_t* block) {
  FloatColor premultiplied[16];
  Premultiply(texels, premultiplied);
  EncodeDxt3Block(premultiplied, block);
}

void EncodeDxt5Block(const FloatColor* texels, uint8_t* block) {
  EncodeColorBlock(texels, false, block + 8);
  EncodeInterpolatedAlpha(texels, block);
}

void EncodeDxt4Block(const FloatColor* texels, uint8_t* block) {
  FloatColor premultiplied[16];
  Premultiply(texels, premultiplied);
  EncodeDxt5Block(premultiplied, block);
}
