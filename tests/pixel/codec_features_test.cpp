// Colour keys, gamma, domain conversion and conversion preparation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "codec_test_support.h"
#include "pixel/gamma_curve.h"

namespace {

FloatColor DecodeWithKey(D3DFORMAT format, UINT bytesPerPixel, unsigned bits, DWORD key) {
  CodecImage image(format, bytesPerPixel, 1);
  std::memcpy(image.bytes.data(), &bits, bytesPerPixel);
  return DecodeAll(image, key)[0];
}

constexpr FloatColor kTransparent{0, 0, 0, 0};

TEST(ColorKeyTest, KeyMatchesPixelsThatStoreItsColourAtTheFormatsPrecision) {
  // Without alpha in the format the key's alpha byte does not matter.
  EXPECT_TRUE(SameColor(DecodeWithKey(D3DFMT_X8R8G8B8, 4, 0x12FF00FF, 0xFFFF00FF), kTransparent));
  EXPECT_TRUE(SameColor(DecodeWithKey(D3DFMT_X8R8G8B8, 4, 0x12FF00FF, 0x00FF00FF), kTransparent));
  // With alpha the stored alpha must match too.
  const FloatColor kept = DecodeWithKey(D3DFMT_A8R8G8B8, 4, 0x12FF00FF, 0xFFFF00FF);
  EXPECT_TRUE(SameColor(kept, {1, 0, 1, 0x12 * (1.0f / 255)})) << kept;
  EXPECT_TRUE(SameColor(DecodeWithKey(D3DFMT_A8R8G8B8, 4, 0xFFFF00FF, 0xFFFF00FF), kTransparent));
  // Magenta quantises to (1, 0, 1, 1) in 5:6:5.
  EXPECT_TRUE(SameColor(DecodeWithKey(D3DFMT_R5G6B5, 2, 0xF81F, 0xFFFF00FF), kTransparent));
  EXPECT_FALSE(SameColor(DecodeWithKey(D3DFMT_R5G6B5, 2, 0xF01F, 0xFFFF00FF), kTransparent));
  // A key between two 5:6:5 levels matches the pixel it rounds to.
  EXPECT_TRUE(SameColor(DecodeWithKey(D3DFMT_R5G6B5, 2, 0x8410, 0xFF808080), kTransparent));
  EXPECT_FALSE(SameColor(DecodeWithKey(D3DFMT_R5G6B5, 2, 0x7BEF, 0xFF808080), kTransparent));
  // A signed format quantises the key in its own domain: 0x80 is 0.0039 x 2 - 1.
  EXPECT_TRUE(SameColor(DecodeWithKey(D3DFMT_V8U8, 2, 0x8282, 0xFF000000), kTransparent));
}

TEST(ColorKeyTest, PaletteKeyIsTheNearestEntry) {
  PALETTEENTRY palette[256] = {};
  palette[0] = {0, 0, 255, 255};
  palette[1] = {250, 0, 250, 255};
  palette[2] = {255, 0, 255, 200};
  CodecImage image(D3DFMT_P8, 1, 3);
  image.bytes = {0, 1, 2};
  const std::vector<FloatColor> row = DecodeAll(image, 0xFFFF00FF, 0, 0, palette);
  EXPECT_FALSE(SameColor(row[0], kTransparent));
  EXPECT_TRUE(SameColor(row[1], kTransparent));
  EXPECT_FALSE(SameColor(row[2], kTransparent));
}

// A key the format cannot hold matches nothing: magenta stored in a
// luminance format is grey 73, and that grey must stay. Formats that hold the
// key's colour at their precision key it as before.
TEST(ColorKeyTest, KeyTheFormatCannotHoldMatchesNothing) {
  struct Case {
    D3DFORMAT format;
    UINT bytesPerPixel;
    bool keyed;
  };
  const Case cases[] = {
      {D3DFMT_L8, 1, false},      {D3DFMT_A8L8, 2, false},    {D3DFMT_L16, 2, false},
      {D3DFMT_A4L4, 1, false},    {D3DFMT_A8, 1, false},      {D3DFMT_R5G6B5, 2, true},
      {D3DFMT_X1R5G5B5, 2, true}, {D3DFMT_A4R4G4B4, 2, true}, {D3DFMT_R3G3B2, 1, true},
      {D3DFMT_A8R8G8B8, 4, true},
  };
  for (const Case& c : cases) {
    CodecImage image(c.format, c.bytesPerPixel, 1);
    EncodeAll(image, {{1, 0, 1, 1}});  // the pixel the key's colour becomes
    const FloatColor read = DecodeAll(image, 0xFFFF00FF)[0];
    EXPECT_EQ(SameColor(read, kTransparent), c.keyed) << c.format << " reads " << read;
  }
  // A palette whose nearest entry to magenta is dark purple keys nothing.
  PALETTEENTRY palette[256] = {};
  palette[0] = {96, 0, 96, 255};
  palette[1] = {0, 0, 255, 255};
  CodecImage image(D3DFMT_P8, 1, 2);
  image.bytes = {0, 1};
  for (const FloatColor& read : DecodeAll(image, 0xFFFF00FF, 0, 0, palette)) {
    EXPECT_FALSE(SameColor(read, kTransparent)) << read;
  }
}

TEST(GammaTest, TablesFollowTheirCurves) {
  const float* encode = GammaEncodeTable();
  const float* decode = GammaDecodeTable();
  for (int i : {0, 1, 50, 127, 200, 254}) {
    const double x = i / 254.0;
    EXPECT_FLOAT_EQ(encode[i], static_cast<float>(std::pow(x * x, 1 / 2.2))) << i;
    EXPECT_FLOAT_EQ(decode[i], static_cast<float>(std::pow(std::sqrt(x), 2.2))) << i;
  }
  EXPECT_EQ(encode[255], 1.0f);
  EXPECT_EQ(decode[255], 1.0f);
}

TEST(GammaTest, RowCurvesApproximatePowerLawAndSquareIsExactInverse) {
  FloatColor row[3] = {{0.25f, 0.5f, 0.75f, 0.3f}, {0, 1, 0.01f, 1}, {0.1f, 0.9f, 0.6f, 0.6f}};
  FloatColor encoded[3];
  GammaEncodeRow(row, encoded, 3, GammaCurve::Table, GammaChannels::Color);
  EXPECT_NEAR(encoded[0].r, std::pow(0.25, 1 / 2.2), 2e-3);
  EXPECT_NEAR(encoded[0].b, std::pow(0.75, 1 / 2.2), 2e-3);
  EXPECT_EQ(encoded[0].a, 0.3f);  // alpha is not gamma encoded
  EXPECT_EQ(encoded[1].g, 1.0f);
  GammaDecodeRow(encoded, 3, GammaCurve::Table, GammaChannels::Color);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(encoded[i].r, row[i].r, 3e-3);
    EXPECT_NEAR(encoded[i].g, row[i].g, 3e-3);
  }
  FloatColor square[1] = {{0.25f, 0.64f, 0.81f, 0.5f}};
  GammaEncodeRow(square, square, 1, GammaCurve::Square, GammaChannels::AlphaOnly);
  EXPECT_EQ(square[0].a, std::sqrt(0.5f));
  EXPECT_EQ(square[0].r, 0.25f);
  GammaDecodeRow(square, 1, GammaCurve::Square, GammaChannels::Color);
  EXPECT_FLOAT_EQ(square[0].g, 0.64f * 0.64f);
}

// Float formats may hold values beyond 0..1 and NaN; the table lookups stay
// inside their tables and give the ends of the curve.
TEST(GammaTest, OutOfRangeValuesClampToTheCurvesEnds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  FloatColor row[2] = {{5.0f, -1.0f, nan, 1}, {1e30f, -1e30f, 0, 1}};
  GammaEncodeRow(row, row, 2, GammaCurve::Table, GammaChannels::Color);
  EXPECT_EQ(row[0].r, 1.0f);
  EXPECT_EQ(row[0].g, 0.0f);
  EXPECT_EQ(row[0].b, 0.0f);
  EXPECT_EQ(row[1].r, 1.0f);
  EXPECT_EQ(row[1].g, 0.0f);
  GammaDecodeRow(row, 2, GammaCurve::Table, GammaChannels::Color);
  EXPECT_EQ(row[0].r, 1.0f);
}

TEST(GammaTest, CodecWithGammaStoresEncodedAndReadsLinear) {
  CodecImage image(D3DFMT_A8R8G8B8, 4, 1);
  auto codec = MakeCodecFor(image.Whole(0, 0, 1));
  ASSERT_TRUE(codec->gamma);
  FloatColor grey{0.2f, 0.2f, 0.2f, 0.2f};
  codec->EncodeRow(0, 0, &grey);
  const unsigned expected = static_cast<unsigned>(std::pow(0.2, 1 / 2.2) * 255 + 0.5);
  EXPECT_NEAR(image.bytes[2], expected, 1);
  EXPECT_EQ(image.bytes[3], 51);  // alpha stays linear: 0.2 x 255 + 0.5
  FloatColor back;
  codec->DecodeRow(0, 0, &back);
  EXPECT_NEAR(back.r, 0.2f, 4e-3);
}

TEST(GammaTest, SignedMembersDropGammaExceptTheLuminanceOfL6V5U5) {
  for (D3DFORMAT format : {D3DFMT_V8U8, D3DFMT_Q8W8V8U8, D3DFMT_X8L8V8U8}) {
    CodecImage image(format, 4, 1);
    EXPECT_FALSE(MakeCodecFor(image.Whole(0, 0, 1))->gamma) << format;
  }
  CodecImage image(D3DFMT_L6V5U5, 2, 1);
  auto codec = MakeCodecFor(image.Whole(0, 0, 1));
  ASSERT_TRUE(codec->gamma);
  FloatColor value{0.5f, 0.5f, 1, 0.25f};
  codec->EncodeRow(0, 0, &value);
  WORD pixel;
  std::memcpy(&pixel, image.bytes.data(), 2);
  EXPECT_EQ(pixel & 0x1F, 8u);  // U = trunc(0.5 x 15 + 0.5), no gamma
  const unsigned luminance = static_cast<unsigned>(std::pow(0.25, 1 / 2.2) * 63 + 0.5);
  EXPECT_NEAR(pixel >> 10, luminance, 1);
}

struct DomainCase {
  D3DFORMAT destination;
  UINT destinationBytes;
  D3DFORMAT source;
  FloatColor value;  // as the source decodes it
  unsigned stored;
};

// The destination converts rows from the source's domain before storing.
const DomainCase kDomainCases[] = {
    // Unsigned 0 and 1 become signed -1 and 1; alpha of a signed-colour format stays.
    {D3DFMT_V8U8, 2, D3DFMT_A8R8G8B8, {0, 1, 0.5f, 1}, 0x7F82},
    {D3DFMT_Q8W8V8U8, 4, D3DFMT_A8R8G8B8, {1, 0, 1, 0}, 0x827F827F},
    {D3DFMT_X8L8V8U8, 4, D3DFMT_A8R8G8B8, {1, 0, 1, 0.5f}, 0x0080827F},
    // Signed -1..1 becomes unsigned 0..1.
    {D3DFMT_A8R8G8B8, 4, D3DFMT_Q8W8V8U8, {-1, 0, 1, -1}, 0x000080FF},
    // Floats are clamped, NaN included.
    {D3DFMT_A8R8G8B8, 4, D3DFMT_A32B32G32R32F, {2, -1, 0.5f, 1}, 0xFFFF0080},
    {D3DFMT_A8R8G8B8,
     4,
     D3DFMT_A32B32G32R32F,
     {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1},
     0xFFFF0000},
    {D3DFMT_V8U8, 2, D3DFMT_A32B32G32R32F, {-3, 3, 0, 0}, 0x7F82},
};

TEST(DomainTest, DestinationConvertsFromTheSourceDomain) {
  for (const DomainCase& c : kDomainCases) {
    SCOPED_TRACE(testing::Message() << c.destination << " from " << c.source);
    CodecImage from(c.source, 16, 1);
    CodecImage to(c.destination, c.destinationBytes, 1);
    auto source = MakeCodecFor(from.Whole());
    auto destination = MakeCodecFor(to.Whole());
    ASSERT_EQ(destination->PrepareConversion(*source), S_OK);
    EXPECT_EQ(destination->sourceDomain, source->domain);
    FloatColor value = c.value;
    destination->EncodeRow(0, 0, &value);
    unsigned stored = 0;
    std::memcpy(&stored, to.bytes.data(), c.destinationBytes);
    EXPECT_EQ(stored, c.stored) << std::hex;
  }
}

TEST(DomainTest, FloatDestinationsAndEqualDomainsTakeValuesUnchanged) {
  CodecImage signedImage(D3DFMT_Q8W8V8U8, 4, 1);
  CodecImage floatImage(D3DFMT_A32B32G32R32F, 16, 1);
  CodecImage argb(D3DFMT_A8R8G8B8, 4, 1);
  CodecImage xrgb(D3DFMT_X8R8G8B8, 4, 1);
  auto q8 = MakeCodecFor(signedImage.Whole());
  auto f32 = MakeCodecFor(floatImage.Whole());
  auto a8 = MakeCodecFor(argb.Whole());
  auto x8 = MakeCodecFor(xrgb.Whole());
  EXPECT_EQ(f32->PrepareConversion(*q8), S_OK);
  EXPECT_EQ(f32->sourceDomain, DomainNone);
  EXPECT_EQ(f32->workRow, nullptr);
  EXPECT_EQ(x8->PrepareConversion(*a8), S_OK);
  EXPECT_EQ(x8->sourceDomain, DomainNone);
  FloatColor value{-0.5f, 2.0f, 0, 1};
  f32->EncodeRow(0, 0, &value);
  float stored[4];
  std::memcpy(stored, floatImage.bytes.data(), 16);
  EXPECT_EQ(stored[0], -0.5f);
  EXPECT_EQ(stored[1], 2.0f);
}

TEST(DomainTest, PrepareConversionPairsGammaSides) {
  CodecImage a(D3DFMT_A8R8G8B8, 4, 8);
  CodecImage b(D3DFMT_R5G6B5, 2, 8);
  auto source = MakeCodecFor(a.Whole(0, 0, 1));
  auto destination = MakeCodecFor(b.Whole(0, 0, 1));
  ASSERT_EQ(destination->PrepareConversion(*source), S_OK);
  EXPECT_TRUE(source->bothGamma);
  EXPECT_TRUE(destination->bothGamma);
  EXPECT_NE(destination->workRow, nullptr);
  // Both sides gamma: the square curve, which undoes itself exactly.
  std::vector<FloatColor> white(8, FloatColor{1, 1, 1, 1});
  destination->EncodeRow(0, 0, white.data());
  EXPECT_EQ(b.bytes[0], 0xFF);
  EXPECT_EQ(b.bytes[15], 0xFF);
}

}  // namespace
