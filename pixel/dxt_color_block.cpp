#include "pixel/dxt_color_block.h"

#include "pixel/dxt_color_fit.h"
#include "pixel/dxt_dither.h"
#include "pixel/dxt_tables.h"

namespace {

uint16_t ReadWord(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t ReadLong(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteBlock(uint16_t word0, uint16_t word1, uint32_t indices, uint8_t* block) {
  const uint8_t bytes[8] = {
      static_cast<uint8_t>(word0),         static_cast<uint8_t>(word0 >> 8),
      static_cast<uint8_t>(word1),         static_cast<uint8_t>(word1 >> 8),
      static_cast<uint8_t>(indices),       static_cast<uint8_t>(indices >> 8),
      static_cast<uint8_t>(indices >> 16), static_cast<uint8_t>(indices >> 24)};
  for (int i = 0; i < 8; ++i) block[i] = bytes[i];
}

FloatColor ColorOfWord(uint16_t word) {
  return {static_cast<float>(word >> 11) * kDxtOne31st,
          static_cast<float>(word >> 5 & 63) * kDxtOne63rd,
          static_cast<float>(word & 31) * kDxtOne31st, 1.0f};
}

FloatColor Mix(FloatColor c0, FloatColor c1, float f) {
  return {c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f,
          c0.a + (c1.a - c0.a) * f};
}

DxtVector RgbOf(const FloatColor& c) {
  return {c.r, c.g, c.b};
}

uint16_t WordOfColor(DxtVector c) {
  return static_cast<uint16_t>(QuantiseDxtLevel(c.r, 31.0f) << 11 |
                               QuantiseDxtLevel(c.g, 63.0f) << 5 | QuantiseDxtLevel(c.b, 31.0f));
}

// Rounds the colours to the endpoint precision, spreading the rounding error inside the
// block, so the fit sees the colours the block can actually hold. Output is weighted.
void DitherToEndpointPrecision(const FloatColor* texels, DxtVector* weighted) {
  DxtVector carried[16] = {};
  for (int i = 0; i < 16; ++i) {
    const DxtVector v = RgbOf(texels[i]) + carried[i];
    const DxtVector q = {static_cast<float>(QuantiseDxtLevel(v.r, 31.0f)) * kDxtOne31st,
                         static_cast<float>(QuantiseDxtLevel(v.g, 63.0f)) * kDxtOne63rd,
                         static_cast<float>(QuantiseDxtLevel(v.b, 31.0f)) * kDxtOne31st};
    DiffuseBlockError(carried, i, v - q);
    weighted[i] = q * kDxtChannelWeights;
  }
}

// Picks each texel's index against the colours the block really decodes to, diffusing the
// remaining error (in the weighted space) to the texels not yet coded.
uint32_t ChooseColorIndices(const FloatColor* texels, uint16_t word0, uint16_t word1,
                            const DxtLine& line) {
  const DxtVector a = RgbOf(ColorOfWord(word0)) * kDxtChannelWeights;
  const DxtVector b = RgbOf(ColorOfWord(word1)) * kDxtChannelWeights;
  const int last = line.steps - 1;
  DxtVector points[4];
  for (int k = 0; k < line.steps; ++k) points[k] = a * line.weight0[k] + b * line.weight1[k];
  const DxtVector axis = b - a;
  const DxtVector direction = word0 == word1 ? DxtVector{0.0f, 0.0f, 0.0f}
                                             : axis * static_cast<float>(last) / Dot(axis, axis);
  const bool threeColors = line.steps == 3;
  DxtVector carried[16] = {};
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    if (threeColors && texels[i].a < 0.5f) {
      indices |= 3u << 2 * i;
      continue;
    }
    const DxtVector v = RgbOf(texels[i]) * kDxtChannelWeights + carried[i];
    const int position = NearestLinePosition(Dot(v - a, direction), last);
    indices |= static_cast<uint32_t>(line.indexOfPosition[position]) << 2 * i;
    DiffuseBlockError(carried, i, v - points[position]);
  }
  return indices;
}

}  // namespace

void DecodeColorBlock(const uint8_t* block, FloatColor* texels) {
  const uint16_t word0 = ReadWord(block), word1 = ReadWord(block + 2);
  FloatColor palette[4] = {ColorOfWord(word0), ColorOfWord(word1)};
  if (word0 > word1) {
    palette[2] = Mix(palette[0], palette[1], kDxtOneThird);
    palette[3] = Mix(palette[0], palette[1], kDxtTwoThirds);
  } else {
    palette[2] = Mix(palette[0], palette[1], 0.5f);
    palette[3] = {0.0f, 0.0f, 0.0f, 0.0f};
  }
  const uint32_t indices = ReadLong(block + 4);
  for (int i = 0; i < 16; ++i) texels[i] = palette[indices >> 2 * i & 3];
}

void EncodeColorBlock(const FloatColor* texels, bool allowTransparency, uint8_t* block) {
  int transparent = 0;
  if (allowTransparency) {
    for (int i = 0; i < 16; ++i) transparent += texels[i].a < 0.5f;
  }
  if (transparent == 16) {
    WriteBlock(0x0000, 0xFFFF, 0xFFFFFFFF, block);
    return;
  }
  // Three colours leave the fourth index for transparency.
  const DxtLine& line = transparent ? kThreeColorLine : kFourColorLine;
  DxtVector weighted[16];
  DitherToEndpointPrecision(texels, weighted);
  const DxtEndpoints ends = FitColorEndpoints(weighted, line);
  const uint16_t low = WordOfColor(ends.low * kDxtReciprocalChannelWeights);
  const uint16_t high = WordOfColor(ends.high * kDxtReciprocalChannelWeights);
  if (line.steps == 4 && low == high) {
    WriteBlock(low, low, 0, block);
    return;
  }
  // The word order tells the decoder the mode: color0 > color1 means four colours.
  const bool lowFirst = (low > high) == (line.steps == 4);
  const uint16_t word0 = lowFirst ? low : high, word1 = lowFirst ? high : low;
  WriteBlock(word0, word1, ChooseColorIndices(texels, word0, word1, line), block);
}
