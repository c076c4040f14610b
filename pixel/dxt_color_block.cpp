#include "pixel/dxt_color_block.h"

#include "d3d/dxt_palette.h"

#include "pixel/dxt_color_fit.h"
#include "pixel/dxt_dither.h"
#include "pixel/dxt_tables.h"

namespace {

void WriteBlock(uint16_t word0, uint16_t word1, uint32_t indices, uint8_t* block) {
  const uint8_t bytes[8] = {
      static_cast<uint8_t>(word0),         static_cast<uint8_t>(word0 >> 8),
      static_cast<uint8_t>(word1),         static_cast<uint8_t>(word1 >> 8),
      static_cast<uint8_t>(indices),       static_cast<uint8_t>(indices >> 8),
      static_cast<uint8_t>(indices >> 16), static_cast<uint8_t>(indices >> 24)};
  for (int i = 0; i < 8; ++i) block[i] = bytes[i];
}

FloatColor ColorOfWord(uint16_t word) {
  const DxtColor c = DxtColorOfWord(word);
  return {c.r, c.g, c.b, c.a};
}

DxtVector RgbOf(const FloatColor& c) {
  return {c.r, c.g, c.b};
}

uint16_t WordOfColor(DxtVector c) {
  return static_cast<uint16_t>(QuantiseDxtLevel(c.r, 31.0f) << 11 |
                               QuantiseDxtLevel(c.g, 63.0f) << 5 | QuantiseDxtLevel(c.b, 31.0f));
}

// One block of a group compressed side by side. The dithering passes are chains of
// dependent steps from texel to texel; stepping several blocks in turn lets the processor
// overlap their chains.
struct ColorLane {
  const FloatColor* texels;
  uint8_t* block;
  const DxtLine* line;  // null once the block is written
  DxtVector weighted[16];
  DxtVector carried[16];
  uint16_t word0, word1;
  DxtVector endpointA, direction, points[4];
  uint32_t indices;
};

// Starts a block; a block of only transparent texels is written at once. Three colours leave
// the fourth index for transparency.
void StartLane(const FloatColor* texels, bool allowTransparency, uint8_t* block, ColorLane& lane) {
  int transparent = 0;
  if (allowTransparency) {
    for (int i = 0; i < 16; ++i) transparent += texels[i].a < 0.5f;
  }
  lane.texels = texels;
  lane.block = block;
  lane.line = transparent ? &kThreeColorLine : &kFourColorLine;
  for (DxtVector& c : lane.carried) c = {0.0f, 0.0f, 0.0f};
  if (transparent == 16) {
    WriteBlock(0x0000, 0xFFFF, 0xFFFFFFFF, block);
    lane.line = nullptr;
  }
}

// Rounds texel i to the endpoint precision, spreading the rounding error inside the block,
// so the fit sees the colours the block can actually hold. The result is weighted.
void DitherStep(ColorLane& lane, int i) {
  const DxtVector v = RgbOf(lane.texels[i]) + lane.carried[i];
  const DxtVector q = {static_cast<float>(QuantiseDxtLevel(v.r, 31.0f)) * kDxtOne31st,
                       static_cast<float>(QuantiseDxtLevel(v.g, 63.0f)) * kDxtOne63rd,
                       static_cast<float>(QuantiseDxtLevel(v.b, 31.0f)) * kDxtOne31st};
  DiffuseBlockError(lane.carried, i, v - q);
  lane.weighted[i] = q * kDxtChannelWeights;
}

// Fits the endpoints and orders the words: color0 > color1 tells the decoder four colours.
// A four-colour block of one word is written at once; otherwise the index choice is set up
// against the colours the block really decodes to.
void FitLane(ColorLane& lane) {
  const DxtLine& line = *lane.line;
  const DxtEndpoints ends = FitColorEndpoints(lane.weighted, line);
  const uint16_t low = WordOfColor(ends.low * kDxtReciprocalChannelWeights);
  const uint16_t high = WordOfColor(ends.high * kDxtReciprocalChannelWeights);
  if (line.steps == 4 && low == high) {
    WriteBlock(low, low, 0, lane.block);
    lane.line = nullptr;
    return;
  }
  const bool lowFirst = (low > high) == (line.steps == 4);
  lane.word0 = lowFirst ? low : high;
  lane.word1 = lowFirst ? high : low;
  const DxtVector a = RgbOf(ColorOfWord(lane.word0)) * kDxtChannelWeights;
  const DxtVector b = RgbOf(ColorOfWord(lane.word1)) * kDxtChannelWeights;
  for (int k = 0; k < line.steps; ++k) lane.points[k] = a * line.weight0[k] + b * line.weight1[k];
  const DxtVector axis = b - a;
  lane.endpointA = a;
  lane.direction = lane.word0 == lane.word1
                       ? DxtVector{0.0f, 0.0f, 0.0f}
                       : axis * static_cast<float>(line.steps - 1) / Dot(axis, axis);
  for (DxtVector& c : lane.carried) c = {0.0f, 0.0f, 0.0f};
  lane.indices = 0;
}

// Picks texel i's index, diffusing the remaining error (in the weighted space) to the
// texels not yet coded. Transparent texels of a three-colour block take index 3.
void IndexStep(ColorLane& lane, int i) {
  const DxtLine& line = *lane.line;
  if (line.steps == 3 && lane.texels[i].a < 0.5f) {
    lane.indices |= 3u << 2 * i;
    return;
  }
  const DxtVector v = RgbOf(lane.texels[i]) * kDxtChannelWeights + lane.carried[i];
  const int position = NearestLinePosition(Dot(v - lane.endpointA, lane.direction), line.steps - 1);
  lane.indices |= static_cast<uint32_t>(line.indexOfPosition[position]) << 2 * i;
  DiffuseBlockError(lane.carried, i, v - lane.points[position]);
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

void EncodeColorBlocks(const FloatColor* texels, int count, bool allowTransparency, uint8_t* blocks,
                       int stride) {
  ColorLane lanes[kDxtLanes];
  for (int b = 0; b < count; ++b) {
    StartLane(texels + 16 * b, allowTransparency, blocks + stride * b, lanes[b]);
  }
  for (int i = 0; i < 16; ++i) {
    for (int b = 0; b < count; ++b) {
      if (lanes[b].line) DitherStep(lanes[b], i);
    }
  }
  for (int b = 0; b < count; ++b) {
    if (lanes[b].line) FitLane(lanes[b]);
  }
  for (int i = 0; i < 16; ++i) {
    for (int b = 0; b < count; ++b) {
      if (lanes[b].line) IndexStep(lanes[b], i);
    }
  }
  for (int b = 0; b < count; ++b) {
    if (lanes[b].line) WriteBlock(lanes[b].word0, lanes[b].word1, lanes[b].indices, lanes[b].block);
  }
}
