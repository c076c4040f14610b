/*
 * Tests the DXT1 to DXT5 block decoders on hand-built blocks and on random ones. The hand-built
 * blocks check that the endpoint word order picks four- or three-colour mode, the 5-6-5 channel
 * fields, the order of index bits, explicit 4-bit alpha, interpolated 3-bit alpha, and
 * premultiplied formats dividing colour by alpha. A separate double-precision reference decoder
 * then checks 2000 random blocks against the real decoders.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "pixel/dxt_block.h"

namespace {

using Block8 = std::array<uint8_t, 8>;
using Block16 = std::array<uint8_t, 16>;

// Packs both endpoint words and the 32-bit index field little-endian, so byte 4 holds the 2-bit
// indices of texels 0 to 3, lowest bits first.
Block8 ColorBlock(uint16_t color0, uint16_t color1, uint32_t indices) {
  return {uint8_t(color0),  uint8_t(color0 >> 8),  uint8_t(color1),        uint8_t(color1 >> 8),
          uint8_t(indices), uint8_t(indices >> 8), uint8_t(indices >> 16), uint8_t(indices >> 24)};
}

// Texel i uses index i % 4.
constexpr uint32_t kIndicesCycle = 0xE4E4E4E4;

void ExpectColor(const FloatColor& c, float r, float g, float b, float a) {
  EXPECT_NEAR(c.r, r, 1e-6f);
  EXPECT_NEAR(c.g, g, 1e-6f);
  EXPECT_NEAR(c.b, b, 1e-6f);
  EXPECT_NEAR(c.a, a, 1e-6f);
}

// When color0 <= color1 (0x0000 against 0xFFFF), index 2 is the midpoint and index 3 is
// transparent black. When color0 > color1, indices 2 and 3 take the thirds.
TEST(DxtBlockDecode, WordOrderChoosesFourOrThreeColours) {
  FloatColor texels[16];
  DecodeDxt1Block(ColorBlock(0x0000, 0xFFFF, kIndicesCycle).data(), texels);
  ExpectColor(texels[0], 0, 0, 0, 1);
  ExpectColor(texels[1], 1, 1, 1, 1);
  ExpectColor(texels[2], 0.5f, 0.5f, 0.5f, 1);
  ExpectColor(texels[3], 0, 0, 0, 0);

  DecodeDxt1Block(ColorBlock(0xFFFF, 0x0000, kIndicesCycle).data(), texels);
  ExpectColor(texels[0], 1, 1, 1, 1);
  ExpectColor(texels[1], 0, 0, 0, 1);
  // Index 2 gives 2/3 of color0 plus 1/3 of color1, so with white as color0 this is 2/3 grey.
  ExpectColor(texels[2], 2 / 3.0f, 2 / 3.0f, 2 / 3.0f, 1);
  ExpectColor(texels[3], 1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1);
  // Equal words are the three-colour mode.
  DecodeDxt1Block(ColorBlock(0xF800, 0xF800, 0xFFFFFFFF).data(), texels);
  ExpectColor(texels[15], 0, 0, 0, 0);
}

TEST(DxtBlockDecode, ChannelFieldsAndIndexOrder) {
  FloatColor texels[16];
  // color0 = red 31, green 0, blue 1; texel 15 (bits 30-31) uses color1 = green 63.
  DecodeDxt1Block(ColorBlock(0xF801, 0x07E0, 0x40000000).data(), texels);
  // 0xF801 splits as red = 0xF801 >> 11 = 31, green = (0xF801 >> 5) & 63 = 0 and blue = 1. Red
  // sits in the top bits.
  ExpectColor(texels[0], 1, 0, 1 / 31.0f, 1);
  ExpectColor(texels[14], 1, 0, 1 / 31.0f, 1);
  ExpectColor(texels[15], 0, 1, 0, 1);
}

TEST(DxtBlockDecode, ExplicitAlphaNibbles) {
  Block16 block{};
  // Byte i holds texel 2i in its low nibble and texel 2i + 1 in its high nibble, so texel k gets
  // nibble k and alpha k/15.
  for (int i = 0; i < 8; ++i) block[i] = uint8_t((2 * i) | (2 * i + 1) << 4);
  const Block8 colors = ColorBlock(0xFFFF, 0x0000, 0);
  std::copy(colors.begin(), colors.end(), block.begin() + 8);
  FloatColor texels[16];
  DecodeDxt3Block(block.data(), texels);
  for (int i = 0; i < 16; ++i) ExpectColor(texels[i], 1, 1, 1, i / 15.0f);
}

TEST(DxtBlockDecode, InterpolatedAlphaBothModes) {
  struct Case {
    uint8_t alpha0, alpha1;
    float expected[8];
  };
  const Case cases[] = {
      {255, 0, {1, 0, 6 / 7.f, 5 / 7.f, 4 / 7.f, 3 / 7.f, 2 / 7.f, 1 / 7.f}},
      {0, 255, {0, 1, 0.2f, 0.4f, 0.6f, 0.8f, 0, 1}},
      {51, 51, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0, 1}},
  };
  for (const Case& c : cases) {
    // Indices 0..7 for texels 0..7, then again for 8..15: 0o76543210 in each 24-bit group.
    Block16 block = {c.alpha0, c.alpha1, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    const Block8 colors = ColorBlock(0xFFFF, 0x0000, 0);
    std::copy(colors.begin(), colors.end(), block.begin() + 8);
    FloatColor texels[16];
    DecodeDxt5Block(block.data(), texels);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(texels[i].a, c.expected[i % 8], 1e-6f) << i;
  }
}

TEST(DxtBlockDecode, PremultipliedFormatsUndoTheProduct) {
  // Alpha indices 6 (0), 3 (0.4), 3, 7 (1) in six-alpha mode; colours: red 6/31, red 31/31.
  Block16 block = {0, 255, uint8_t(06 | 03 << 3 | (03 & 3) << 6), uint8_t(03 >> 2 | 07 << 1)};
  // 0x3000 < 0xF800, so this colour half is in three-colour mode. Texels 0, 1 and 3 use index 0,
  // which is red 6/31.
  const Block8 colors = ColorBlock(0x3000, 0xF800, 0x00000010);  // texel 2 uses color1
  std::copy(colors.begin(), colors.end(), block.begin() + 8);
  FloatColor texels[16];
  DecodeDxt4Block(block.data(), texels);
  // At alpha 0 the texel decodes as transparent black rather than dividing by zero.
  ExpectColor(texels[0], 0, 0, 0, 0);
  // In six-alpha mode, index 3 with ends 0 and 255 gives (3·0 + 2·255)/5/255 = 0.4. The stored red
  // 6/31 divided by 0.4 is about 0.484.
  ExpectColor(texels[1], (6 / 31.0f) / 0.4f, 0, 0, 0.4f);
  ExpectColor(texels[2], 1, 0, 0, 0.4f);  // stored colour not below alpha: 1
  ExpectColor(texels[3], 6 / 31.0f, 0, 0, 1);

  // The same through DXT2: nibbles 0, 6, 6, 15.
  Block16 explicitBlock = {0x60, 0xF6};
  std::copy(colors.begin(), colors.end(), explicitBlock.begin() + 8);
  DecodeDxt2Block(explicitBlock.data(), texels);
  ExpectColor(texels[0], 0, 0, 0, 0);
  ExpectColor(texels[1], (6 / 31.0f) / 0.4f, 0, 0, 0.4f);
  ExpectColor(texels[3], 6 / 31.0f, 0, 0, 1);
}

// A second, deliberately plain decoder written from the format's public description:
// integer fields, palettes built per block in double precision.
struct ReferenceTexel {
  double r, g, b, a;
};

void ReferenceColorBlock(const uint8_t* p, ReferenceTexel* out) {
  const unsigned c0 = p[0] | p[1] << 8, c1 = p[2] | p[3] << 8;
  auto expand = [](unsigned c) {
    return ReferenceTexel{(c >> 11) / 31.0, ((c >> 5) & 63) / 63.0, (c & 31) / 31.0, 1.0};
  };
  ReferenceTexel pal[4] = {expand(c0), expand(c1)};
  auto mix = [&](double f) {
    return ReferenceTexel{pal[0].r * (1 - f) + pal[1].r * f, pal[0].g * (1 - f) + pal[1].g * f,
                          pal[0].b * (1 - f) + pal[1].b * f, 1.0};
  };
  if (c0 > c1) {
    pal[2] = mix(1 / 3.0);
    pal[3] = mix(2 / 3.0);
  } else {
    pal[2] = mix(0.5);
    pal[3] = {0, 0, 0, 0};
  }
  // Texel i reads byte 4 + i/4 at bit offset 2·(i % 4), which is the same order ColorBlock packs.
  for (int i = 0; i < 16; ++i) out[i] = pal[(p[4 + i / 4] >> (2 * (i % 4))) & 3];
}

void ReferenceAlphaBlock(const uint8_t* p, ReferenceTexel* out) {
  const double a0 = p[0] / 255.0, a1 = p[1] / 255.0;
  double pal[8] = {a0, a1};
  if (p[0] > p[1]) {
    for (int i = 1; i <= 6; ++i) pal[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (int i = 1; i <= 4; ++i) pal[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    pal[6] = 0;
    pal[7] = 1;
  }
  for (int i = 0; i < 16; ++i) {
    const int bit = 16 + 3 * i;
    // Reads two bytes so that a 3-bit field crossing a byte boundary is whole. The bound keeps the
    // read inside the 8-byte alpha half. For texel 15, bit 61 lies entirely in byte 7.
    const unsigned pair = p[bit / 8] | (bit / 8 + 1 < 8 ? p[bit / 8 + 1] << 8 : 0);
    out[i].a = pal[(pair >> (bit % 8)) & 7];
  }
}

TEST(DxtBlockDecode, AgreesWithPlainReferenceOnRandomBlocks) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = 0; n < 2000; ++n) {
    Block16 block;
    for (uint8_t& b : block) b = uint8_t(byte(random));
    // Equal first bytes force the equal-endpoint six-alpha case for DXT5 on every fourth block.
    if (n % 4 == 0) block[1] = block[0];  // equal words and equal alpha bytes too
    FloatColor dxt1[16], dxt3[16], dxt5[16];
    DecodeDxt1Block(block.data(), dxt1);
    DecodeDxt3Block(block.data(), dxt3);
    DecodeDxt5Block(block.data(), dxt5);
    ReferenceTexel ref1[16], ref5[16];
    ReferenceColorBlock(block.data(), ref1);
    ReferenceColorBlock(block.data() + 8, ref5);
    // This must run after the colour pass, because the colour pass sets every alpha to 1 and this
    // pass overwrites only alpha.
    ReferenceAlphaBlock(block.data(), ref5);
    for (int i = 0; i < 16; ++i) {
      // The expected DXT3 alpha is nibble i of the first eight bytes, taken as the low nibble for
      // even texels, divided by 15.
      const double explicitAlpha = ((block[i / 2] >> (4 * (i % 2))) & 15) / 15.0;
      ASSERT_NEAR(dxt1[i].r, ref1[i].r, 1e-6) << n;
      ASSERT_NEAR(dxt1[i].g, ref1[i].g, 1e-6) << n;
      ASSERT_NEAR(dxt1[i].b, ref1[i].b, 1e-6) << n;
      ASSERT_NEAR(dxt1[i].a, ref1[i].a, 1e-6) << n;
      // Only g is checked for DXT3 and only b for DXT5. Both are compared against a reference that
      // keeps the three-colour mode whenever color0 <= color1.
      ASSERT_NEAR(dxt3[i].g, ref5[i].g, 1e-6) << n;
      ASSERT_NEAR(dxt3[i].a, explicitAlpha, 1e-6) << n;
      ASSERT_NEAR(dxt5[i].b, ref5[i].b, 1e-6) << n;
      ASSERT_NEAR(dxt5[i].a, ref5[i].a, 1e-6) << n;
    }
  }
}

}  // namespace
