#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "pixel/dxt_block.h"

namespace {

using Texels = std::array<FloatColor, 16>;
using Block16 = std::array<uint8_t, 16>;

Texels Filled(FloatColor c) {
  Texels t;
  t.fill(c);
  return t;
}

uint16_t Word(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

TEST(DxtBlockEncode, AllTransparentDxt1Block) {
  std::array<uint8_t, 8> block;
  EncodeDxt1Blocks(Filled({0.3f, 0.6f, 0.9f, 0.0f}).data(), 1, block.data());
  EXPECT_EQ(block, (std::array<uint8_t, 8>{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(DxtBlockEncode, ExactSingleColoursGiveEqualWordsAndZeroIndices) {
  struct Case {
    FloatColor color;
    uint16_t word;
  };
  const Case cases[] = {
      {{1, 0, 0, 1}, 0xF800}, {{0, 1, 0, 1}, 0x07E0},
      {{0, 0, 1, 1}, 0x001F}, {{1, 1, 1, 1}, 0xFFFF},
      {{0, 0, 0, 1}, 0x0000}, {{10 / 31.0f, 40 / 63.0f, 3 / 31.0f, 1}, 10 << 11 | 40 << 5 | 3},
  };
  for (const Case& c : cases) {
    const Texels texels = Filled(c.color);
    Block16 block{};
    EncodeDxt1Blocks(texels.data(), 1, block.data());
    EXPECT_EQ(Word(block.data()), c.word);
    EXPECT_EQ(Word(block.data() + 2), c.word);
    EXPECT_EQ(Word(block.data() + 4) | Word(block.data() + 6), 0);
    // DXT5 of an opaque block: the same colour half and alpha0 = alpha1 = 255, indices 0.
    EncodeDxt5Blocks(texels.data(), 1, block.data());
    EXPECT_EQ(block, (Block16{255, 255, 0, 0, 0, 0, 0, 0, uint8_t(c.word), uint8_t(c.word >> 8),
                              uint8_t(c.word), uint8_t(c.word >> 8), 0, 0, 0, 0}));
  }
}

TEST(DxtBlockEncode, FourColourWordsAreOrderedForTheirMode) {
  Texels texels;
  for (int i = 0; i < 16; ++i) texels[i] = {i / 15.0f, 0.5f, 1 - i / 15.0f, 1};
  std::array<uint8_t, 8> block;
  EncodeDxt1Blocks(texels.data(), 1, block.data());
  EXPECT_GT(Word(block.data()), Word(block.data() + 2));
  // One transparent texel switches to three colours: color0 <= color1, index 3 for it.
  texels[5].a = 0;
  EncodeDxt1Blocks(texels.data(), 1, block.data());
  EXPECT_LE(Word(block.data()), Word(block.data() + 2));
  FloatColor decoded[16];
  DecodeDxt1Block(block.data(), decoded);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(decoded[i].a, i == 5 ? 0.0f : 1.0f) << i;
}

TEST(DxtBlockEncode, AlphaCodesHoldTheirExactLevels) {
  Texels texels;
  for (int i = 0; i < 16; ++i) texels[i] = {0.5f, 0.5f, 0.5f, i / 15.0f};
  Block16 block;
  FloatColor decoded[16];
  EncodeDxt3Blocks(texels.data(), 1, block.data());
  DecodeDxt3Block(block.data(), decoded);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(decoded[i].a, i / 15.0f, 1e-6f) << i;

  // Eight evenly spaced alphas strictly inside 0..1 fit the eight-alpha mode exactly.
  for (int i = 0; i < 16; ++i) texels[i].a = (40 + 20 * (i % 8)) / 255.0f;
  EncodeDxt5Blocks(texels.data(), 1, block.data());
  EXPECT_GT(block[0], block[1]);
  DecodeDxt5Block(block.data(), decoded);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(decoded[i].a, texels[i].a, 0.5f / 255) << i;
}

TEST(DxtBlockEncode, SixAlphaModeKeepsExactZeroAndOne) {
  // Half the block opaque, half at one level: the single inner level gives equal endpoint
  // bytes, and the opaque texels must still decode as 1.
  Texels texels;
  for (int i = 0; i < 16; ++i) texels[i] = {0.2f, 0.4f, 0.6f, i % 2 ? 1.0f : 0.5f};
  Block16 block;
  FloatColor decoded[16];
  EncodeDxt5Blocks(texels.data(), 1, block.data());
  EXPECT_LE(block[0], block[1]);
  DecodeDxt5Block(block.data(), decoded);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(decoded[i].a, texels[i].a, 1.0f / 255) << i;

  // Only 0 and 1.
  for (int i = 0; i < 16; ++i) texels[i].a = float(i / 4 % 2);
  EncodeDxt5Blocks(texels.data(), 1, block.data());
  DecodeDxt5Block(block.data(), decoded);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(decoded[i].a, texels[i].a) << i;
}

TEST(DxtBlockEncode, AlphaFitSettlesOnTwoClusters) {
  // Two clusters of alphas: the refined line must move its ends onto the clusters (a step
  // in the wrong direction leaves errors of about 0.05 here).
  const int levels[16] = {208, 208, 61, 62, 65, 211, 208, 205, 205, 67, 65, 205, 207, 67, 207, 64};
  Texels texels;
  for (int i = 0; i < 16; ++i) texels[i] = {0, 0, 0, levels[i] / 255.0f};
  Block16 block;
  FloatColor decoded[16];
  EncodeDxt5Blocks(texels.data(), 1, block.data());
  DecodeDxt5Block(block.data(), decoded);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(decoded[i].a, texels[i].a, 4.0f / 255) << i;
}

TEST(DxtBlockEncode, PremultipliedFormatsStoreTheProduct) {
  // Green 1 under alpha 1/3 is stored as green 21 of 63.
  const Texels texels = Filled({0.0f, 1.0f, 0.0f, 1 / 3.0f});
  Block16 block;
  EncodeDxt2Blocks(texels.data(), 1, block.data());
  EXPECT_EQ(block[0], 0x55);  // nibble 5 = 1/3
  EXPECT_EQ(Word(block.data() + 8), 21 << 5);
  EncodeDxt4Blocks(texels.data(), 1, block.data());
  EXPECT_EQ(block[0], 85);
  EXPECT_EQ(block[1], 85);
  EXPECT_EQ(Word(block.data() + 8), 21 << 5);
}

TEST(DxtBlockEncode, ValuesOutsideTheRangeStillGiveValidBlocks) {
  // Rows from float sources may carry anything; encoding must stay defined and decode to
  // colours within 0..1.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {nan, inf, -inf, 1e30f, -1e30f, 2.0f, -0.5f};
  const DxtBlockEncoder encoders[] = {EncodeDxt1Blocks, EncodeDxt2Blocks, EncodeDxt3Blocks,
                                      EncodeDxt4Blocks, EncodeDxt5Blocks};
  const DxtBlockDecoder decoders[] = {DecodeDxt1Block, DecodeDxt2Block, DecodeDxt3Block,
                                      DecodeDxt4Block, DecodeDxt5Block};
  for (int f = 0; f < 5; ++f) {
    for (float v : values) {
      Texels texels;
      for (int i = 0; i < 16; ++i)
        texels[i] = i % 3 ? FloatColor{v, 0.5f, v, v} : FloatColor{0.2f, v, 1, 0.7f};
      Block16 block;
      FloatColor decoded[16];
      encoders[f](texels.data(), 1, block.data());
      decoders[f](block.data(), decoded);
      for (const FloatColor& c : decoded) {
        for (float channel : {c.r, c.g, c.b, c.a}) {
          EXPECT_TRUE(channel >= 0.0f && channel <= 1.0f) << f << " " << v;
        }
      }
    }
  }
}

// Smooth, photo-like test picture: a few low-frequency waves plus mild noise.
std::vector<FloatColor> SmoothPicture(int size, bool withAlpha) {
  std::mt19937 random(7);
  std::normal_distribution<float> noise(0.0f, 0.01f);
  std::vector<FloatColor> picture(size * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      auto wave = [&](float fx, float fy, float phase) {
        const float v = 0.5f + 0.4f * std::sin(fx * x + fy * y + phase) + noise(random);
        return std::fmin(std::fmax(v, 0.0f), 1.0f);
      };
      picture[y * size + x] = {wave(0.11f, 0.05f, 0), wave(0.03f, 0.13f, 1), wave(0.07f, 0.09f, 2),
                               withAlpha ? wave(0.02f, 0.06f, 3) : 1.0f};
    }
  }
  return picture;
}

struct RoundTripError {
  double rgb, alpha;
};

// Encodes each row of blocks in one call, checks that every block comes out as it does
// alone, and measures the error after decoding.
RoundTripError RoundTrip(const std::vector<FloatColor>& picture, int size, int blockSize,
                         DxtBlockEncoder encode, DxtBlockDecoder decode) {
  const int across = size / 4;
  std::vector<FloatColor> texels(16 * across);
  std::vector<uint8_t> blocks(blockSize * across);
  double rgb = 0, alpha = 0;
  for (int by = 0; by < size; by += 4) {
    for (int i = 0; i < 16 * across; ++i) {
      texels[i] = picture[(by + i % 16 / 4) * size + i / 16 * 4 + i % 4];
    }
    encode(texels.data(), across, blocks.data());
    for (int b = 0; b < across; ++b) {
      const FloatColor* in = &texels[16 * b];
      uint8_t alone[16];
      encode(in, 1, alone);
      EXPECT_TRUE(std::equal(alone, alone + blockSize, &blocks[blockSize * b]));
      FloatColor out[16];
      decode(&blocks[blockSize * b], out);
      for (int i = 0; i < 16; ++i) {
        rgb += std::pow(in[i].r - out[i].r, 2) + std::pow(in[i].g - out[i].g, 2) +
               std::pow(in[i].b - out[i].b, 2);
        alpha += std::pow(in[i].a - out[i].a, 2);
      }
    }
  }
  return {std::sqrt(rgb / (3.0 * size * size)), std::sqrt(alpha / (size * size))};
}

TEST(DxtBlockEncode, RoundTripErrorStaysWithinWhatTheFormatHolds) {
  // Limits: a little above what the encoder reaches on this picture (a plain bounding-box
  // encoder without dithering reaches 0.022 in RGB); a wrong index table, word order or
  // fit direction lands well above them.
  const int size = 64;
  const std::vector<FloatColor> opaque = SmoothPicture(size, false);
  const std::vector<FloatColor> translucent = SmoothPicture(size, true);
  struct Case {
    const char* name;
    const std::vector<FloatColor>& picture;
    int blockSize;
    DxtBlockEncoder encode;
    DxtBlockDecoder decode;
    double rgbLimit, alphaLimit;
  };
  const Case cases[] = {
      {"DXT1", opaque, 8, EncodeDxt1Blocks, DecodeDxt1Block, 0.03, 0.0},
      {"DXT3", translucent, 16, EncodeDxt3Blocks, DecodeDxt3Block, 0.03, 0.03},
      {"DXT5", translucent, 16, EncodeDxt5Blocks, DecodeDxt5Block, 0.03, 0.005},
  };
  for (const Case& c : cases) {
    const RoundTripError error = RoundTrip(c.picture, size, c.blockSize, c.encode, c.decode);
    EXPECT_LT(error.rgb, c.rgbLimit) << c.name;
    EXPECT_LE(error.alpha, c.alphaLimit) << c.name;
  }
}

}  // namespace
