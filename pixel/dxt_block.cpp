/*
 * Decodes and encodes whole DXT1 to DXT5 blocks of 16 texels by combining the colour-block and
 * alpha-block coders. DXT1 is an 8-byte colour block. DXT3 and DXT5 are 16-byte blocks whose first
 * 8 bytes hold explicit or interpolated alpha and whose last 8 bytes hold the colour block. DXT2
 * and DXT4 use those same layouts with premultiplied colour: encoding premultiplies first and
 * decoding unpremultiplies afterwards. Encoders cut their blocks into groups of at most kDxtLanes,
 * which are coded side by side.
 */
#include "pixel/dxt_block.h"

#include <algorithm>

#include "pixel/dxt_alpha_block.h"
#include "pixel/dxt_color_block.h"
#include "pixel/dxt_dither.h"
#include "pixel/dxt_tables.h"

namespace {

// Undoes the premultiplication. Where the stored colour is not below alpha it could only
// have come from a colour of 1; nothing is known of a colour under alpha 0.
void Unpremultiply(FloatColor* texels) {
  for (int i = 0; i < 16; ++i) {
    FloatColor& c = texels[i];
    // At alpha 1 or above, the stored colour is the colour itself.
    if (c.a >= 1.0f) continue;
    if (c.a == 0.0f) {
      c.r = c.g = c.b = 0.0f;
      continue;
    }
    // For example, a stored 0.25 under alpha 0.5 gives 0.5, while a stored 0.5 or more under alpha
    // 0.5 gives 1, so the result never exceeds 1.
    c.r = c.r < c.a ? c.r / c.a : 1.0f;
    c.g = c.g < c.a ? c.g / c.a : 1.0f;
    c.b = c.b < c.a ? c.b / c.a : 1.0f;
  }
}

void Premultiply(const FloatColor* texels, int count, FloatColor* premultiplied) {
  // Covers 16 texels for each of count blocks; alpha is kept unchanged.
  for (int i = 0; i < 16 * count; ++i) {
    const FloatColor& c = texels[i];
    premultiplied[i] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
  }
}

// Each group encoder takes up to kDxtLanes blocks.
using GroupEncoder = void (*)(const FloatColor* texels, int count, uint8_t* blocks);

void EncodeInGroups(const FloatColor* texels, int count, uint8_t* blocks, int blockSize,
                    GroupEncoder encodeGroup) {
  // The last group takes whatever blocks remain. Texels advance 16 per block and bytes advance
  // blockSize per block.
  for (int first = 0; first < count; first += kDxtLanes) {
    encodeGroup(texels + 16 * first, std::min(kDxtLanes, count - first),
                blocks + blockSize * first);
  }
}

// Alpha has one bit here: it is dithered to 0 or 1, then the colour block marks the
// transparent texels.
void EncodeDxt1Group(const FloatColor* texels, int count, uint8_t* blocks) {
  DxtLanes alphas[16];
  GatherAlphas(texels, count, alphas);
  DxtLaneInts levels[16];
  // Scale and step 1 make every level 0 or 1. The copy keeps each texel's colour with its dithered
  // alpha, and true tells the colour coder to mark the transparent texels.
  DitherAlphaLevels(alphas, 1.0f, 1.0f, levels);
  FloatColor dithered[kDxtLanes * 16];
  for (int b = 0; b < count; ++b) {
    for (int i = 0; i < 16; ++i) {
      dithered[16 * b + i] = texels[16 * b + i];
      dithered[16 * b + i].a = static_cast<float>(levels[i][b]);
    }
  }
  EncodeColorBlocks(dithered, count, true, blocks, 8);
}

void EncodeDxt3Group(const FloatColor* texels, int count, uint8_t* blocks) {
  // The alpha half goes at offset 0 and the colour half at offset 8, with a stride of 16 between
  // blocks.
  EncodeExplicitAlphaBlocks(texels, count, blocks, 16);
  EncodeColorBlocks(texels, count, false, blocks + 8, 16);
}

void EncodeDxt2Group(const FloatColor* texels, int count, uint8_t* blocks) {
  FloatColor premultiplied[kDxtLanes * 16];
  // The local buffer holds a full group, which is the most EncodeInGroups ever passes.
  Premultiply(texels, count, premultiplied);
  EncodeDxt3Group(premultiplied, count, blocks);
}

void EncodeDxt5Group(const FloatColor* texels, int count, uint8_t* blocks) {
  // Same layout as DXT3, but the alpha half is interpolated.
  EncodeColorBlocks(texels, count, false, blocks + 8, 16);
  EncodeInterpolatedAlphaBlocks(texels, count, blocks, 16);
}

void EncodeDxt4Group(const FloatColor* texels, int count, uint8_t* blocks) {
  FloatColor premultiplied[kDxtLanes * 16];
  Premultiply(texels, count, premultiplied);
  EncodeDxt5Group(premultiplied, count, blocks);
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
  // The stored colour is premultiplied, so it is divided back by the decoded alpha.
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

void EncodeDxt1Blocks(const FloatColor* texels, int count, uint8_t* blocks) {
  EncodeInGroups(texels, count, blocks, 8, EncodeDxt1Group);
}

void EncodeDxt2Blocks(const FloatColor* texels, int count, uint8_t* blocks) {
  EncodeInGroups(texels, count, blocks, 16, EncodeDxt2Group);
}

void EncodeDxt3Blocks(const FloatColor* texels, int count, uint8_t* blocks) {
  EncodeInGroups(texels, count, blocks, 16, EncodeDxt3Group);
}

void EncodeDxt4Blocks(const FloatColor* texels, int count, uint8_t* blocks) {
  EncodeInGroups(texels, count, blocks, 16, EncodeDxt4Group);
}

void EncodeDxt5Blocks(const FloatColor* texels, int count, uint8_t* blocks) {
  EncodeInGroups(texels, count, blocks, 16, EncodeDxt5Group);
}
