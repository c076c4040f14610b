#include <gtest/gtest.h>

#include <random>

#include "codec_test_support.h"
#include "pixel/palette_search.h"

namespace {

TEST(PaletteCodecTest, ColourBetweenTwoEntriesTakesTheLowerIndex) {
  PALETTEENTRY palette[256];
  for (PALETTEENTRY& e : palette) e = {0, 0, 0, 0};
  palette[3] = {100, 0, 0, 255};
  palette[9] = {200, 0, 0, 255};
  palette[0] = {0, 255, 0, 255};
  CodecImage image(D3DFMT_P8, 1, 2);
  const float middle = 150.0f / 255;
  EncodeAll(image, {{middle, 0, 0, 1}, {0, 1, 0, 1}}, 0, 0, 0, palette);
  EXPECT_EQ(image.bytes[0], 3);
  EXPECT_EQ(image.bytes[1], 0);
  // D3DFMT_A8P8 matches colour only and keeps alpha in its own byte.
  CodecImage a8p8(D3DFMT_A8P8, 2, 1);
  EncodeAll(a8p8, {{200.0f / 255, 0, 0, 0.5f}}, 0, 0, 0, palette);
  EXPECT_EQ(a8p8.bytes[0], 9);
  EXPECT_EQ(a8p8.bytes[1], 128);
  const FloatColor back = DecodeAll(a8p8, 0, 0, 0, palette)[0];
  EXPECT_FLOAT_EQ(back.r, 200.0f / 255);
  EXPECT_FLOAT_EQ(back.a, 128.0f / 255);
}

TEST(PaletteCodecTest, WithoutPaletteEveryEntryIsWhite) {
  CodecImage image(D3DFMT_P8, 1, 1);
  image.bytes[0] = 77;
  EXPECT_TRUE(SameColor(DecodeAll(image)[0], {1, 1, 1, 1}));
}

// The pruned search answers exactly what a scan of all 256 entries answers,
// on palettes with many equal entries and equal distances, and on one whose
// entries are all alike (every entry is a candidate).
TEST(PaletteCodecTest, PrunedSearchEqualsFullScan) {
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    const int levels = round % 2 ? 4 : 256;  // coarse palettes give many ties
    FloatColor palette[256];
    for (FloatColor& e : palette) {
      auto channel = [&] { return static_cast<float>(random() % levels) / (levels - 1); };
      e = {channel(), channel(), channel(), channel()};
    }
    for (bool withAlpha : {true, false}) {
      PaletteSearch search(palette, withAlpha);
      for (int i = 0; i < 2000; ++i) {
        // Cell corners, where ties gather, and values a little beyond 0..1.
        auto value = [&] {
          return i % 2 ? static_cast<float>(random() % 9) / 8
                       : static_cast<float>(random() % 1101) / 1000 - 0.05f;
        };
        const FloatColor c{value(), value(), value(), value()};
        int expected = 0;
        float best = std::numeric_limits<float>::max();
        for (int k = 0; k < 256; ++k) {
          const float dr = c.r - palette[k].r, dg = c.g - palette[k].g, db = c.b - palette[k].b,
                      da = c.a - palette[k].a;
          float d = dr * dr + dg * dg + db * db;
          if (withAlpha) d += da * da;
          if (d < best) {
            best = d;
            expected = k;
          }
        }
        ASSERT_EQ(search.Nearest(c), expected) << c;
      }
    }
  }
  FloatColor grey[256];
  for (FloatColor& e : grey) e = {0.5f, 0.5f, 0.5f, 1};
  PaletteSearch search(grey, true);
  EXPECT_EQ(search.Nearest({std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}), 0);
  EXPECT_EQ(search.Nearest({0.9f, 0.1f, 0.5f, 1}), 0);
}

}  // namespace
