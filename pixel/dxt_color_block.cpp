#include "pixel/dxt_color_block.h"

#include "d3d/dxt_palette.h"

#include "pixel/dxt_color_fit.h"
#include "pixel/dxt_dither.h"
#include "pixel/dxt_tables.h"

namespace {

// The 2-bit indices of 16 texels, lane by lane.
using LaneIndices = uint32_t __attribute__((vector_size(4 * kDxtLaneWidth)));

void WriteBlock(uint16_t word0, uint16_t word1, uint32_t indices, uint8_t* block) {
  const uint8_t bytes[8] = {
      static_cast<uint8_t>(word0),         static_cast<uint8_t>(word0 >> 8),
      static_cast<uint8_t>(word1),         static_cast<uint8_t>(word1 >> 8),
      static_cast<uint8_t>(indices),       static_cast<uint8_t>(indices >> 8),
      static_cast<uint8_t>(indices >> 16), static_cast<uint8_t>(indices >> 24)};
  for (int i = 0; i < 8; ++i) block[i] = bytes[i];
}

// A group of blocks side by side: texel i of block b in lane b of entry i. Lanes beyond
// the group's blocks hold transparent black.
struct ColorGroup {
  DxtLaneVector rgb[16];
  DxtLanes alpha[16];
};

// The number of transparent texels (alpha below 0.5) of each block. A block with any uses
// three colours, leaving the fourth index for transparency.
DxtLaneInts CountTransparent(const ColorGroup& group) {
  DxtLaneInts count = BroadcastInt(0);
  for (int i = 0; i < 16; ++i) count -= group.alpha[i] < 0.5f;
  return count;
}

// Rounds each texel to the endpoint precision, spreading the rounding error inside the
// block, so the fit sees the colours the block can actually hold. The result is weighted.
void Dither(const ColorGroup& group, DxtLaneVector* weighted) {
  DxtLaneVector carried[16] = {};
  // Unrolled, the neighbours each texel passes error to are known while compiling.
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    const DxtLaneVector v = group.rgb[i] + carried[i];
    const DxtLaneVector q = {ToLanes(QuantiseDxtLevels(v.r, 31.0f)) * kDxtOne31st,
                             ToLanes(QuantiseDxtLevels(v.g, 63.0f)) * kDxtOne63rd,
                             ToLanes(QuantiseDxtLevels(v.b, 31.0f)) * kDxtOne31st};
    DiffuseBlockError(carried, i, v - q);
    weighted[i] = q * kDxtChannelWeights;
  }
}

DxtLaneInts WordsOfColors(DxtLaneVector c) {
  return QuantiseDxtLevels(c.r, 31.0f) << 11 | QuantiseDxtLevels(c.g, 63.0f) << 5 |
         QuantiseDxtLevels(c.b, 31.0f);
}

// The colours the endpoint words decode to, weighted.
DxtLaneVector WeightedColorsOfWords(DxtLaneInts words) {
  const DxtLaneVector c = {ToLanes(words >> 11) * (1.0f / 31.0f),
                           ToLanes(words >> 5 & 63) * (1.0f / 63.0f),
                           ToLanes(words & 31) * (1.0f / 31.0f)};
  return c * kDxtChannelWeights;
}

// The colour line a block really decodes to.
struct DecodedLine {
  DxtLaneVector endpoint0, direction, points[4];
};

DecodedLine MakeDecodedLine(DxtLaneInts word0, DxtLaneInts word1, const DxtColorLines& lines) {
  DecodedLine line;
  const DxtLaneVector a = WeightedColorsOfWords(word0);
  const DxtLaneVector b = WeightedColorsOfWords(word1);
  for (int k = 0; k < 4; ++k) line.points[k] = a * lines.weight0[k] + b * lines.weight1[k];
  const DxtLaneVector axis = b - a;
  line.endpoint0 = a;
  line.direction = Select(word0 == word1, DxtLaneVector{}, axis * lines.last / Dot(axis, axis));
  return line;
}

// Picks each texel's index, diffusing the remaining error (in the weighted space) to the
// texels not yet coded. Transparent texels of a three-colour block take index 3 and pass
// no error on.
LaneIndices ChooseIndices(const ColorGroup& group, const DxtColorLines& lines,
                          const DecodedLine& line) {
  DxtLaneVector carried[16] = {};
  LaneIndices indices = {};
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    const DxtLaneInts transparent = lines.threeColors & (group.alpha[i] < 0.5f);
    const DxtLaneVector v = group.rgb[i] * kDxtChannelWeights + carried[i];
    const DxtLaneInts position =
        NearestLinePositions(Dot(v - line.endpoint0, line.direction), lines.last);
    const DxtLaneInts index =
        Select(transparent, BroadcastInt(3), LookUp(position + lines.firstEntry, kColorLineIndex));
    DiffuseBlockError(carried, i,
                      Select(transparent, DxtLaneVector{}, v - Pick(position, line.points, 4)));
    indices |= __builtin_convertvector(index, LaneIndices) << 2 * i;
  }
  return indices;
}

}  // namespace

void DecodeColorBlock(const uint8_t* block, FloatColor* texels) {
  const uint16_t word0 = DxtWord(block), word1 = DxtWord(block + 2);
  FloatColor palette[4];
  for (unsigned k = 0; k < 4; ++k) {
    const DxtColor c = DxtColorEntry(word0, word1, k, true);
    palette[k] = {c.r, c.g, c.b, c.a};
  }
  for (int i = 0; i < 16; ++i) texels[i] = palette[DxtColorIndex(block, i)];
}

// Fits the endpoints and orders the words: color0 > color1 tells the decoder four colours.
// A block of only transparent texels, and a four-colour block of one word, need no indices.
void EncodeColorBlocks(const FloatColor* texels, int count, bool allowTransparency, uint8_t* blocks,
                       int stride) {
  ColorGroup group;
  GatherColors(texels, count, group.rgb);
  GatherAlphas(texels, count, group.alpha);
  const DxtLaneInts transparent = allowTransparency ? CountTransparent(group) : BroadcastInt(0);
  const DxtColorLines lines = MakeColorLines(transparent != 0);
  DxtLaneVector weighted[16];
  Dither(group, weighted);
  const DxtEndpoints ends = FitColorEndpoints(weighted, lines);
  const DxtLaneInts low = WordsOfColors(ends.low * kDxtReciprocalChannelWeights);
  const DxtLaneInts high = WordsOfColors(ends.high * kDxtReciprocalChannelWeights);
  const DxtLaneInts lowFirst = (low > high) == ~lines.threeColors;
  const DxtLaneInts word0 = Select(lowFirst, low, high), word1 = Select(lowFirst, high, low);
  const LaneIndices indices = ChooseIndices(group, lines, MakeDecodedLine(word0, word1, lines));
  for (int b = 0; b < count; ++b) {
    uint8_t* block = blocks + stride * b;
    if (transparent[b] == 16) {
      WriteBlock(0x0000, 0xFFFF, 0xFFFFFFFF, block);
    } else if (!lines.threeColors[b] && low[b] == high[b]) {
      WriteBlock(static_cast<uint16_t>(low[b]), static_cast<uint16_t>(low[b]), 0, block);
    } else {
      WriteBlock(static_cast<uint16_t>(word0[b]), static_cast<uint16_t>(word1[b]), indices[b],
                 block);
    }
  }
}
