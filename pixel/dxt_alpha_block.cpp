#include "pixel/dxt_alpha_block.h"

#include <algorithm>

#include "pixel/dxt_alpha_fit.h"
#include "pixel/dxt_dither.h"
#include "pixel/dxt_tables.h"

namespace {

// The eight alphas a block with these endpoint bytes decodes to.
void AlphaPalette(int alpha0, int alpha1, float* palette) {
  const float a0 = static_cast<float>(alpha0) * kDxtOne255th;
  const float a1 = static_cast<float>(alpha1) * kDxtOne255th;
  palette[0] = a0;
  palette[1] = a1;
  if (alpha0 > alpha1) {
    for (int i = 1; i <= 6; ++i) {
      palette[i + 1] =
          (static_cast<float>(7 - i) * a0 + static_cast<float>(i) * a1) * kDxtOneSeventh;
    }
  } else {
    for (int i = 1; i <= 4; ++i) {
      palette[i + 1] = (static_cast<float>(5 - i) * a0 + static_cast<float>(i) * a1) / 5.0f;
    }
    palette[6] = 0.0f;
    palette[7] = 1.0f;
  }
}

// Rounds the alphas to 8 bits, spreading the rounding error inside the block.
void DitherAlphaToBytes(const FloatColor* texels, float* alphas) {
  float carried[16] = {};
  for (int i = 0; i < 16; ++i) {
    const float v = texels[i].a + carried[i];
    alphas[i] = static_cast<float>(QuantiseDxtLevel(v, 255.0f)) * kDxtOne255th;
    DiffuseBlockError(carried, i, v - alphas[i]);
  }
}

// Index of the palette alpha for a (dithered) alpha value. With six alphas, values nearer
// to 0 or 1 than to the line's ends take the exact 0 (index 6) or 1 (index 7). Branch-free:
// the choice varies from texel to texel.
int ChooseAlphaIndex(float alpha, const float* palette, const DxtLine& line) {
  const float entry0 = palette[0], entry1 = palette[1];
  const int last = line.steps - 1;
  const float t =
      entry0 == entry1 ? 0.0f : (alpha - entry0) * static_cast<float>(last) / (entry1 - entry0);
  const int index = line.indexOfPosition[NearestLinePosition(t, last)];
  const bool sixAlphas = line.steps == 6;
  const bool zero = sixAlphas && alpha <= entry0 * 0.5f;
  const bool one = sixAlphas && alpha >= (entry1 + 1.0f) * 0.5f;
  return zero ? 6 : one ? 7 : index;
}

void WriteInterpolatedAlpha(int alpha0, int alpha1, uint64_t indices, uint8_t* block) {
  block[0] = static_cast<uint8_t>(alpha0);
  block[1] = static_cast<uint8_t>(alpha1);
  for (int i = 0; i < 6; ++i) block[2 + i] = static_cast<uint8_t>(indices >> 8 * i);
}

uint64_t ChooseAlphaIndices(const float* alphas, const float* palette, const DxtLine& line) {
  float carried[16] = {};
  uint64_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    const float v = alphas[i] + carried[i];
    const int index = ChooseAlphaIndex(v, palette, line);
    indices |= static_cast<uint64_t>(index) << 3 * i;
    DiffuseBlockError(carried, i, v - palette[index]);
  }
  return indices;
}

}  // namespace

void DecodeExplicitAlpha(const uint8_t* block, FloatColor* texels) {
  for (int i = 0; i < 16; ++i) {
    const int nibble = block[i >> 1] >> 4 * (i & 1) & 15;
    texels[i].a = static_cast<float>(nibble) * kDxtOneFifteenth;
  }
}

void EncodeExplicitAlpha(const FloatColor* texels, uint8_t* block) {
  float carried[16] = {};
  for (int i = 0; i < 8; ++i) block[i] = 0;
  for (int i = 0; i < 16; ++i) {
    const float v = texels[i].a + carried[i];
    const int nibble = QuantiseDxtLevel(v, 15.0f);
    block[i >> 1] |= static_cast<uint8_t>(nibble << 4 * (i & 1));
    DiffuseBlockError(carried, i, v - static_cast<float>(nibble) * kDxtOneFifteenth);
  }
}

void DecodeInterpolatedAlpha(const uint8_t* block, FloatColor* texels) {
  float palette[8];
  AlphaPalette(block[0], block[1], palette);
  uint64_t indices = 0;
  for (int i = 0; i < 6; ++i) indices |= static_cast<uint64_t>(block[2 + i]) << 8 * i;
  for (int i = 0; i < 16; ++i) texels[i].a = palette[indices >> 3 * i & 7];
}

void EncodeInterpolatedAlpha(const FloatColor* texels, uint8_t* block) {
  float alphas[16];
  DitherAlphaToBytes(texels, alphas);
  const float lowest = *std::min_element(alphas, alphas + 16);
  const float highest = *std::max_element(alphas, alphas + 16);
  if (lowest == 1.0f) {
    WriteInterpolatedAlpha(255, 255, 0, block);
    return;
  }
  // Blocks that reach 0 or 1 use the mode with those two exact alphas.
  const DxtLine& line = lowest == 0.0f || highest == 1.0f ? kSixAlphaLine : kEightAlphaLine;
  const DxtAlphaEndpoints ends = FitAlphaEndpoints(alphas, line);
  const int low = QuantiseDxtLevel(ends.low, 255.0f), high = QuantiseDxtLevel(ends.high, 255.0f);
  if (line.steps == 8 && low == high) {
    WriteInterpolatedAlpha(low, low, 0, block);
    return;
  }
  // The byte order tells the decoder the mode: alpha0 > alpha1 means eight alphas.
  const int alpha0 = line.steps == 8 ? high : low, alpha1 = line.steps == 8 ? low : high;
  float palette[8];
  AlphaPalette(alpha0, alpha1, palette);
  WriteInterpolatedAlpha(alpha0, alpha1, ChooseAlphaIndices(alphas, palette, line), block);
}
