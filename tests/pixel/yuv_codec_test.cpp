#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "codec_test_support.h"

namespace {

WORD WordAt(const CodecImage& image, size_t index) {
  WORD w;
  std::memcpy(&w, &image.bytes[2 * index], 2);
  return w;
}

TEST(YuvCodecTest, StudioRangeBlackAndWhite) {
  CodecImage image(D3DFMT_YUY2, 2, 4);
  image.bytes = {235, 128, 235, 128, 16, 128, 16, 128};
  const std::vector<FloatColor> row = DecodeAll(image);
  // 219 x 0.00456621 is 1 within float precision.
  for (int x : {0, 1}) {
    EXPECT_NEAR(row[x].r, 1.0f, 1e-6);
    EXPECT_NEAR(row[x].g, 1.0f, 1e-6);
    EXPECT_NEAR(row[x].b, 1.0f, 1e-6);
  }
  for (int x : {2, 3}) EXPECT_TRUE(SameColor(row[x], {0, 0, 0, 1})) << row[x];

  CodecImage white(D3DFMT_YUY2, 2, 6);
  EncodeAll(white, std::vector<FloatColor>(6, FloatColor{1, 1, 1, 1}));
  for (size_t i = 0; i < white.bytes.size(); i += 2) {
    EXPECT_EQ(white.bytes[i], 235);
    EXPECT_EQ(white.bytes[i + 1], 128);
  }
}

TEST(YuvCodecTest, ChromaComesFromTheFirstPixelOfThePair) {
  CodecImage image(D3DFMT_UYVY, 2, 2);
  EncodeAll(image, {{1, 0, 0, 1}, {0, 0, 1, 1}});
  // U = trunc(-37.797 + 0.5) + 128, V = trunc(112 + 0.5) + 128 of red;
  // Y0 = trunc(65.481 + 0.5) + 16 of red, Y1 = trunc(24.966 + 0.5) + 16 of blue.
  EXPECT_EQ(image.bytes[0], 128 - 37);
  EXPECT_EQ(image.bytes[1], 65 + 16);
  EXPECT_EQ(image.bytes[2], 240);
  EXPECT_EQ(image.bytes[3], 25 + 16);
}

TEST(YuvCodecTest, GreenPairsStoreRedAndBlueOfTheFirstPixel) {
  CodecImage image(D3DFMT_R8G8_B8G8, 2, 2);
  EncodeAll(image, {{1, 0.5f, 0, 1}, {0, 0.25f, 1, 1}});
  EXPECT_EQ(WordAt(image, 0), 0xFF80);
  EXPECT_EQ(WordAt(image, 1), 0x0040);
  CodecImage swapped(D3DFMT_G8R8_G8B8, 2, 2);
  EncodeAll(swapped, {{1, 0.5f, 0, 1}, {0, 0.25f, 1, 1}});
  EXPECT_EQ(WordAt(swapped, 0), 0x80FF);
  EXPECT_EQ(WordAt(swapped, 1), 0x4000);
  const std::vector<FloatColor> row = DecodeAll(swapped);
  EXPECT_TRUE(SameColor(row[1], {1, 64 * (1.0f / 255), 0, 1})) << row[1];
}

// A box that starts at an odd column shares its first pair with a pixel
// outside: the row is read first so that pixel keeps its luma.
TEST(YuvCodecTest, WritingFromAnOddColumnKeepsThePartnerPixel) {
  CodecImage image(D3DFMT_YUY2, 2, 4, 2);
  for (size_t i = 0; i < image.bytes.size(); i += 2) {
    image.bytes[i] = 100;
    image.bytes[i + 1] = 128;
  }
  {
    auto codec = MakeCodecFor(image.Box({1, 1, 4, 2, 0, 1}));
    std::vector<FloatColor> black(3, FloatColor{0, 0, 0, 1});
    codec->EncodeRow(0, 0, black.data());
    EXPECT_EQ(image.bytes[10], 100) << "the row waits in the codec until it ends";
  }
  const BYTE* row1 = &image.bytes[8];
  EXPECT_EQ(row1[0], 100);  // the partner outside the box
  EXPECT_EQ(row1[2], 16);
  EXPECT_EQ(row1[4], 16);
  EXPECT_EQ(row1[6], 16);
  EXPECT_EQ(image.bytes[0], 100);  // row 0 untouched
}

TEST(YuvCodecTest, RowsAreWrittenBackWhenAnotherRowIsAddressed) {
  CodecImage image(D3DFMT_YUY2, 2, 2, 2);
  auto codec = MakeCodecFor(image.Whole());
  std::vector<FloatColor> white(2, FloatColor{1, 1, 1, 1});
  codec->EncodeRow(0, 0, white.data());
  std::vector<FloatColor> row(2);
  codec->DecodeRow(1, 0, row.data());
  EXPECT_EQ(image.bytes[0], 235);
  codec->DecodeRow(0, 0, row.data());
  EXPECT_NEAR(row[0].g, 1.0f, 1e-6);
}

TEST(YuvCodecTest, WholePairsGoStraightToMemoryWithTheBufferedBytes) {
  // The same photo-like row written whole (straight to memory) and from
  // column 1 (through the row buffer): every pair both cover is the same.
  constexpr UINT kWidth = 64;
  std::vector<FloatColor> row(kWidth);
  for (UINT x = 0; x < kWidth; ++x) {
    const UINT noise = (x * 2654435761u) >> 26;
    row[x] = {x / 63.0f, x > 40 ? 0.9f : 0.1f + noise / 128.0f, (x * x % 97) / 96.0f, 1.0f};
  }
  for (D3DFORMAT format : {D3DFMT_YUY2, D3DFMT_UYVY, D3DFMT_R8G8_B8G8}) {
    CodecImage whole(format, 2, kWidth), fromOne(format, 2, kWidth);
    EncodeAll(whole, row);
    {
      auto codec = MakeCodecFor(fromOne.Box({1, 0, kWidth, 1, 0, 1}));
      codec->EncodeRow(0, 0, row.data() + 1);
    }
    EXPECT_TRUE(std::equal(whole.bytes.begin() + 4, whole.bytes.end(), fromOne.bytes.begin() + 4))
        << format;
  }
}

TEST(YuvCodecTest, ColourKeyComparesTheKeyAsGiven) {
  CodecImage image(D3DFMT_G8R8_G8B8, 2, 2);
  image.bytes = {0xFF, 0x00, 0xFF, 0x00};  // red 255, green 0, blue 255, green 0
  const std::vector<FloatColor> row = DecodeAll(image, 0xFFFF00FF);
  EXPECT_TRUE(SameColor(row[0], {0, 0, 0, 0}));
  EXPECT_TRUE(SameColor(row[1], {0, 0, 0, 0}));
}

}  // namespace

namespace {

// What a member reads it stores again: exactly for the green pairs and for
// every studio-range grey; within one step per byte for colours.
TEST(YuvCodecTest, DecodedRowsStoreBackToTheirBytes) {
  // Odd pairs are greys over the whole studio range, even pairs colours
  // well inside the gamut (no channel clamped on decoding).
  std::vector<BYTE> bytes(4 * 220);
  for (int k = 0; k < 220; ++k) {
    const bool grey = k % 2 == 1;
    const BYTE luma = static_cast<BYTE>(grey ? 16 + k : 90 + k % 60);
    bytes[4 * k] = luma;
    bytes[4 * k + 1] = static_cast<BYTE>(grey ? 128 : 120 + k % 16);
    bytes[4 * k + 2] = static_cast<BYTE>(grey ? luma : luma + 3);
    bytes[4 * k + 3] = static_cast<BYTE>(grey ? 128 : 128 - k % 12);
  }
  for (D3DFORMAT format : {D3DFMT_R8G8_B8G8, D3DFMT_G8R8_G8B8, D3DFMT_YUY2, D3DFMT_UYVY}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    const bool yuv = format == D3DFMT_YUY2 || format == D3DFMT_UYVY;
    CodecImage source(format, 2, 440);
    source.bytes = bytes;
    if (format == D3DFMT_UYVY) {
      for (size_t i = 0; i < bytes.size(); i += 2) std::swap(source.bytes[i], source.bytes[i + 1]);
    }
    CodecImage copy(format, 2, 440);
    EncodeAll(copy, DecodeAll(source));
    for (size_t i = 0; i < bytes.size(); ++i) {
      const bool grey = (i / 4) % 2 == 1;
      if (!yuv || grey) {
        ASSERT_EQ(copy.bytes[i], source.bytes[i]) << "byte " << i;
      } else {
        ASSERT_NEAR(copy.bytes[i], source.bytes[i], 1) << "byte " << i;
      }
    }
  }
}

}  // namespace
