/*
 * Tests SurfaceCopier on in-memory CodecImage buffers, without a device: filter-word checks,
 * channel reordering, box halving, point, linear and tent scaling, palette matching and volumes.
 * Most tests copy one whole image onto another through CopyWhole, then compare bytes or read exact
 * floats through FloatRow and FloatPixels. Several tests run the same copy twice, once plainly and
 * once with a colour key that matches no pixel, so a packed routine can be checked against the
 * float path. The linear tap table and the tent weight table are also checked directly.
 */
#include "pixel/surface_copier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>

#include "codec_test_support.h"
#include "pixel/linear_tap_table.h"
#include "pixel/tent_weight_table.h"

namespace {

// A one-row float image, so filtered values can be read exactly.
CodecImage FloatRow(std::vector<float> reds) {
  // The width is the number of reds; each pixel is that red with zero green and blue and alpha 1,
  // 16 bytes per pixel.
  CodecImage image(D3DFMT_A32B32G32R32F, 16, static_cast<UINT>(reds.size()));
  std::vector<FloatColor> row;
  for (float red : reds) row.push_back({red, 0.0f, 0.0f, 1.0f});
  // The copy relies on FloatColor being four floats, so the row fills exactly the 16 * width bytes
  // of the image.
  std::memcpy(image.bytes.data(), row.data(), row.size() * sizeof(FloatColor));
  return image;
}

const FloatColor* FloatPixels(const CodecImage& image) {
  return reinterpret_cast<const FloatColor*>(image.bytes.data());
}

// Each call uses a fresh copier; the key is handed to the source view, and the default of 0 is
// used for unkeyed copies.
HRESULT CopyWhole(CodecImage& dest, CodecImage& source, FilterWord filter, DWORD colorKey = 0) {
  SurfaceCopier copier;
  return copier.Copy(dest.Whole(), source.Whole(colorKey), filter);
}

// A fixed seed makes the bytes the same on every run and in every image given that seed; each byte
// keeps the low 8 bits of a 32-bit draw.
void FillRandom(CodecImage& image, unsigned seed) {
  std::mt19937 random(seed);
  for (BYTE& byte : image.bytes) byte = static_cast<BYTE>(random());
}

TEST(SurfaceCopierTest, RejectsBadFilterWords) {
  CodecImage source(D3DFMT_A8R8G8B8, 4, 2, 2), dest(D3DFMT_A8R8G8B8, 4, 2, 2);
  for (FilterWord filter : {0u, 6u, 0xFFFFu, 0x400001u, 0x80000000u | ScalePoint}) {
    EXPECT_EQ(CopyWhole(dest, source, filter), D3DERR_INVALIDCALL) << std::hex << filter;
  }
  // A scale kind combined with several flags must be accepted, so the words above fail for their
  // own content and not merely because flags are present.
  EXPECT_EQ(CopyWhole(dest, source, ScaleBox | MirrorU | DitherOnWrite | GammaDestination), S_OK);
}

TEST(SurfaceCopierTest, EqualSizesConvertWithAnyKind) {
  CodecImage source(D3DFMT_A8R8G8B8, 4, 3, 2);
  FillRandom(source, 1);
  // The loop depends on ScaleNone through ScaleBox being consecutive values; at equal sizes every
  // kind must give the same plain channel reorder.
  for (FilterWord kind = ScaleNone; kind <= ScaleBox; ++kind) {
    CodecImage dest(D3DFMT_A8B8G8R8, 4, 3, 2);
    ASSERT_EQ(CopyWhole(dest, source, kind), S_OK) << kind;
    for (size_t i = 0; i < source.bytes.size(); i += 4) {
      // A8R8G8B8 stores B, G, R, A; A8B8G8R8 stores R, G, B, A.
      EXPECT_EQ(dest.bytes[i], source.bytes[i + 2]);
      EXPECT_EQ(dest.bytes[i + 1], source.bytes[i + 1]);
      EXPECT_EQ(dest.bytes[i + 2], source.bytes[i]);
      EXPECT_EQ(dest.bytes[i + 3], source.bytes[i + 3]);
    }
  }
}

TEST(SurfaceCopierTest, NoStrategyForUnsupportedFormat) {
  // An unknown format gives E_FAIL, unlike the D3DERR_INVALIDCALL returned for a bad filter word.
  CodecImage source(static_cast<D3DFORMAT>(0x12345678), 4, 2, 2), dest(D3DFMT_A8R8G8B8, 4, 2, 2);
  EXPECT_EQ(CopyWhole(dest, source, ScalePoint), E_FAIL);
}

TEST(SurfaceCopierTest, BoxHalvingNeedsHalfTheSize) {
  CodecImage source(D3DFMT_A8R8G8B8, 4, 64, 64), wrongDest(D3DFMT_A8R8G8B8, 4, 33, 32);
  // Width 33 is not half of 64, so the box filter refuses the copy.
  EXPECT_EQ(CopyWhole(wrongDest, source, ScaleBox), E_FAIL);

  // An odd width loses its last column.
  CodecImage odd(D3DFMT_L8, 1, 65, 2);
  odd.bytes.assign(odd.bytes.size(), 10);
  // Column 64 is the last column of row 0 and of row 1; if it were averaged into any output, that
  // output would not be 10.
  odd.bytes[64] = odd.bytes[65 + 64] = 250;
  CodecImage half(D3DFMT_L8, 1, 32, 1);
  ASSERT_EQ(CopyWhole(half, odd, ScaleBox), S_OK);
  for (BYTE value : half.bytes) EXPECT_EQ(value, 10);
}

// Unpacks the fields of a little-endian pixel of up to 16 bits.
std::vector<int> Fields(const CodecImage& image, size_t pixel, std::initializer_list<int> widths) {
  // Fields are taken from the lowest bit upward: for R5G6B5 with widths {5, 6, 5}, the value
  // 0xF800 gives {0, 0, 31}, so blue comes first and red last.
  unsigned value = image.bytes[pixel * image.bytesPerPixel];
  if (image.bytesPerPixel == 2) value |= unsigned(image.bytes[pixel * 2 + 1]) << 8;
  std::vector<int> fields;
  for (int width : widths) {
    fields.push_back(static_cast<int>(value & ((1u << width) - 1)));
    value >>= width;
  }
  return fields;
}

TEST(SurfaceCopierTest, PackedHalvingEqualsTheFloatPath) {
  // A colour key that matches no pixel sends the same copy through the float
  // path, whose results the packed routines must reproduce.
  const struct {
    D3DFORMAT format;
    UINT bytesPerPixel;
  } kFormats[] = {{D3DFMT_A8R8G8B8, 4}, {D3DFMT_X8R8G8B8, 4}, {D3DFMT_A4R4G4B4, 2},
                  {D3DFMT_X4R4G4B4, 2}, {D3DFMT_R3G3B2, 1},   {D3DFMT_A8R3G3B2, 2},
                  {D3DFMT_A8, 1},       {D3DFMT_L8, 1},       {D3DFMT_A8L8, 2},
                  {D3DFMT_A4L4, 1}};
  for (const auto& format : kFormats) {
    CodecImage source(format.format, format.bytesPerPixel, 16, 6);
    FillRandom(source, 7);
    // Byte 3 of each little-endian pixel is the X byte; zeroing it keeps the source from holding
    // data that is not a colour.
    if (format.format == D3DFMT_X8R8G8B8) {
      for (size_t i = 3; i < source.bytes.size(); i += 4) source.bytes[i] = 0;
    }
    CodecImage packed(format.format, format.bytesPerPixel, 8, 3);
    CodecImage general(format.format, format.bytesPerPixel, 8, 3);
    // The 16x6 source halves to 8x3; the unkeyed copy takes the packed routine, and the keyed copy
    // below takes the float path.
    ASSERT_EQ(CopyWhole(packed, source, ScaleBox), S_OK);
    ASSERT_EQ(CopyWhole(general, source, ScaleBox, 0x01020304), S_OK);
    if (format.format == D3DFMT_X8R8G8B8) {
      // The X byte is not a channel: compare colour bytes only.
      for (size_t i = 3; i < packed.bytes.size(); i += 4) packed.bytes[i] = general.bytes[i] = 0;
    }
    EXPECT_EQ(packed.bytes, general.bytes) << "format " << format.format;
  }
}

TEST(SurfaceCopierTest, ArgbWordCopiesEqualTheFloatPath) {
  // The same copy made in two steps through a float surface takes the float
  // path; the direct copy of 32-bit ARGB words must give the same bytes, with
  // the colour key, for each pair of formats.
  constexpr DWORD kKey = 0xFF102030;
  for (D3DFORMAT from : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
    for (D3DFORMAT to : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
      CodecImage source(from, 4, 64, 5);
      FillRandom(source, 11);
      // Key-coloured pixels, one with an alpha that only an X source ignores.
      const BYTE keyed[2][4] = {{0x30, 0x20, 0x10, 0xFF}, {0x30, 0x20, 0x10, 0x00}};
      // Pixel 3 lies in row 0 and pixel 70 at column 6 of row 1; both carry the key's colour,
      // stored as blue, green, red, alpha.
      std::memcpy(&source.bytes[4 * 3], keyed[0], 4);
      std::memcpy(&source.bytes[4 * 70], keyed[1], 4);
      CodecImage direct(to, 4, 64, 5), staged(D3DFMT_A32B32G32R32F, 16, 64, 5),
          viaFloat(to, 4, 64, 5);
      ASSERT_EQ(CopyWhole(direct, source, ScaleNone, kKey), S_OK);
      // The float surface is written with the key applied, and the second copy has no key, so the
      // keying happens only once.
      ASSERT_EQ(CopyWhole(staged, source, ScaleNone, kKey), S_OK);
      ASSERT_EQ(CopyWhole(viaFloat, staged, ScaleNone), S_OK);
      EXPECT_EQ(direct.bytes, viaFloat.bytes) << from << " to " << to;
    }
  }
}

TEST(SurfaceCopierTest, PackedHalvingOfFiveBitFieldsRoundsHalvesUp) {
  // For 5- and 6-bit fields an average ending in exactly one half lands a
  // hair below it in single precision on the float path; the packed path
  // rounds it up. Elsewhere the two agree.
  const struct {
    D3DFORMAT format;
    std::initializer_list<int> widths;
  } kFormats[] = {
      {D3DFMT_R5G6B5, {5, 6, 5}}, {D3DFMT_X1R5G5B5, {5, 5, 5, 1}}, {D3DFMT_A1R5G5B5, {5, 5, 5, 1}}};
  for (const auto& format : kFormats) {
    CodecImage source(format.format, 2, 16, 6);
    FillRandom(source, 11);
    CodecImage packed(format.format, 2, 8, 3), general(format.format, 2, 8, 3);
    ASSERT_EQ(CopyWhole(packed, source, ScaleBox), S_OK);
    ASSERT_EQ(CopyWhole(general, source, ScaleBox, 0x01020304), S_OK);
    // 24 is every pixel of the 8x3 destination.
    for (size_t pixel = 0; pixel < 24; ++pixel) {
      const auto fromPacked = Fields(packed, pixel, format.widths);
      const auto fromGeneral = Fields(general, pixel, format.widths);
      // Only the first three fields are colour; the fourth is the single alpha or X bit, checked
      // on its own below.
      for (size_t field = 0; field < 3; ++field) {
        const int difference = fromPacked[field] - fromGeneral[field];
        EXPECT_TRUE(difference == 0 || difference == 1) << "format " << format.format;
      }
      if (format.format == D3DFMT_A1R5G5B5) {
        EXPECT_EQ(fromPacked[3], fromGeneral[3]);
      } else if (format.format == D3DFMT_X1R5G5B5) {
        // The X bit of X1R5G5B5 must come out as zero on the packed path.
        EXPECT_EQ(fromPacked[3], 0);
      }
    }
  }
}

TEST(SurfaceCopierTest, UnscaledCropsAndPadsWithZeros) {
  CodecImage source(D3DFMT_L8, 1, 4, 4);
  // The source values are 1 to 16, row after row, so each copied byte shows which source pixel it
  // came from.
  for (size_t i = 0; i < source.bytes.size(); ++i) source.bytes[i] = static_cast<BYTE>(i + 1);
  CodecImage dest(D3DFMT_A8R8G8B8, 4, 6, 2);
  // The 0xEE fill shows that padded pixels are actually written with zeros, not left as they were.
  dest.bytes.assign(dest.bytes.size(), 0xEE);
  ASSERT_EQ(CopyWhole(dest, source, ScaleNone), S_OK);
  for (UINT y = 0; y < 2; ++y) {
    for (UINT x = 0; x < 6; ++x) {
      const BYTE* pixel = &dest.bytes[(y * 6 + x) * 4];
      // Only 2 of the 4 source rows fit and columns 4 and 5 have no source; pixel[0] is the blue
      // byte, which an L8 value fills like the other colour channels.
      const BYTE expected = x < 4 ? source.bytes[y * 4 + x] : 0;
      EXPECT_EQ(pixel[0], expected) << x << "," << y;
      EXPECT_EQ(pixel[3], x < 4 ? 0xFF : 0) << x << "," << y;
    }
  }
}

TEST(SurfaceCopierTest, PointScalingSteps) {
  CodecImage source = FloatRow({10, 20, 30});
  CodecImage dest = FloatRow({0, 0, 0, 0});
  ASSERT_EQ(CopyWhole(dest, source, ScalePoint), S_OK);
  // Destination column i reads source column floor(i * 3 / 4), that is 0, 0, 1, 2.
  const float expected[] = {10, 10, 20, 30};  // step 0xC000
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FloatPixels(dest)[i].r, expected[i]);
}

TEST(SurfaceCopierTest, LinearWrapsOrMirrorsAtTheEdge) {
  CodecImage source = FloatRow({100, 200});
  CodecImage dest = FloatRow({0, 0, 0, 0});
  ASSERT_EQ(CopyWhole(dest, source, ScaleLinear), S_OK);
  // Destination 0 is centred at source coordinate -0.25, so it takes 0.75 of pixel 0 and 0.25 of
  // pixel 1, which the wrap reaches from index -1.
  EXPECT_FLOAT_EQ(FloatPixels(dest)[0].r, 0.25f * 200 + 0.75f * 100);
  EXPECT_FLOAT_EQ(FloatPixels(dest)[1].r, 0.75f * 100 + 0.25f * 200);
  // With MirrorU the edges do not reach across to the far pixel, so the end pixels keep the
  // source's end values exactly.
  ASSERT_EQ(CopyWhole(dest, source, ScaleLinear | MirrorU), S_OK);
  EXPECT_FLOAT_EQ(FloatPixels(dest)[0].r, 100);
  EXPECT_FLOAT_EQ(FloatPixels(dest)[3].r, 200);
}

TEST(SurfaceCopierTest, LinearTapTableFollowsHalfPixelCentres) {
  // The third argument set to true gives wrapping taps that match the plain linear copy above;
  // false keeps every index inside the source.
  const auto taps = BuildLinearTapTable(2, 4, true);
  EXPECT_EQ(taps[0].index0, 1u);
  EXPECT_EQ(taps[0].index1, 0u);
  EXPECT_FLOAT_EQ(taps[0].weight0, 0.25f);
  EXPECT_FLOAT_EQ(taps[0].weight1, 0.75f);
  const auto clamped = BuildLinearTapTable(2, 4, false);
  EXPECT_EQ(clamped[0].index0, 0u);
  EXPECT_EQ(clamped[3].index1, 1u);
}

TEST(SurfaceCopierTest, TentWeightsOfEachDestinationSumToOne) {
  const struct {
    UINT source, dest;
    bool wrap;
  } kCases[] = {{4, 2, false}, {4, 2, true},  {100, 60, false}, {60, 100, true},
                {7, 3, false}, {3, 7, false}, {1, 5, false},    {5, 1, true}};
  for (const auto& c : kCases) {
    TentWeightTable table(c.source, c.dest, c.wrap);
    std::vector<double> sums(c.dest, 0.0);
    for (UINT i = 0; i < c.source; ++i) {
      // Pairs are listed per source index, each naming a destination and a weight; summing them
      // per destination checks that no destination gains or loses brightness.
      for (const TentPair* pair = table.begin(i); pair != table.end(i); ++pair) {
        ASSERT_LT(pair->destIndex, c.dest);
        // Every stored pair must carry a weight above 0.00001.
        EXPECT_GT(pair->weight, 0.00001f);
        sums[pair->destIndex] += pair->weight;
      }
    }
    for (UINT j = 0; j < c.dest; ++j) {
      EXPECT_NEAR(sums[j], 1.0, 0.0001)
          << c.source << "->" << c.dest << " wrap " << c.wrap << " at " << j;
    }
  }
}

TEST(SurfaceCopierTest, TentScalingStaysInTheSourceDomain) {
  CodecImage source(D3DFMT_A8R8G8B8, 4, 4, 4);
  source.bytes.assign(source.bytes.size(), 0xFF);
  CodecImage dest(D3DFMT_A32B32G32R32F, 16, 2, 2);
  // An all-white source must give exactly 1.0 everywhere, so the tent weights and the mirroring
  // never push values past the source's range.
  ASSERT_EQ(CopyWhole(dest, source, ScaleTriangle | MirrorU), S_OK);
  for (UINT i = 0; i < 4; ++i) {
    const FloatColor& pixel = FloatPixels(dest)[i];
    EXPECT_FLOAT_EQ(pixel.r, 1.0f);
    EXPECT_FLOAT_EQ(pixel.a, 1.0f);
  }
}

TEST(SurfaceCopierTest, TentScalingOfAFlatPictureIsFlat) {
  CodecImage source(D3DFMT_L8, 1, 100, 60);
  source.bytes.assign(source.bytes.size(), 77);
  CodecImage dest(D3DFMT_L8, 1, 37, 23);
  ASSERT_EQ(CopyWhole(dest, source, ScaleTriangle), S_OK);
  for (BYTE value : dest.bytes) EXPECT_EQ(value, 77);
}

TEST(SurfaceCopierTest, PalettesThatDifferAreMatchedByColour) {
  PALETTEENTRY sourcePalette[256], destPalette[256];
  for (int i = 0; i < 256; ++i) {
    // A grey ramp: entry i holds red, green and blue all equal to i, with flags 0xFF.
    sourcePalette[i] = {BYTE(i), BYTE(i), BYTE(i), 0xFF};
  }
  std::memcpy(destPalette, sourcePalette, sizeof destPalette);
  // Entry 200 moves to 201 in the destination palette.
  destPalette[200] = {1, 2, 3, 0xFF};
  destPalette[201] = {200, 200, 200, 0xFF};
  CodecImage source(D3DFMT_P8, 1, 2, 1), dest(D3DFMT_P8, 1, 2, 1);
  source.bytes = {200, 5};
  SurfaceCopier copier;
  // The fourth argument of Whole carries each image's palette.
  ASSERT_EQ(copier.Copy(dest.Whole(0, 0, 0, destPalette), source.Whole(0, 0, 0, sourcePalette),
                        ScaleNone),
            S_OK);
  // Index 200 is found again by its colour, which sits at 201 in the destination; index 5 has the
  // same colour in both palettes and stays 5.
  EXPECT_EQ(dest.bytes[0], 201);
  EXPECT_EQ(dest.bytes[1], 5);
}

TEST(SurfaceCopierTest, VolumesHalveAndBlendAcrossSlices) {
  CodecImage source(D3DFMT_A32B32G32R32F, 16, 2, 2, 2);
  auto* pixels = reinterpret_cast<FloatColor*>(source.bytes.data());
  // The eight pixels of the 2x2x2 volume hold reds 0 to 7, so the box average of all of them is
  // 3.5.
  for (int i = 0; i < 8; ++i) pixels[i] = {float(i), 0, 0, 1};
  CodecImage dest(D3DFMT_A32B32G32R32F, 16, 1, 1, 1);
  ASSERT_EQ(CopyWhole(dest, source, ScaleBox), S_OK);
  EXPECT_FLOAT_EQ(FloatPixels(dest)[0].r, 3.5f);

  CodecImage deeper(D3DFMT_A32B32G32R32F, 16, 2, 2, 4);
  ASSERT_EQ(CopyWhole(deeper, source, ScalePoint), S_OK);
  // Each 2x2 slice has 4 pixels, so index 12 is the first pixel of slice 3, and source slice 1
  // starts with red 4.
  EXPECT_FLOAT_EQ(FloatPixels(deeper)[4 * 3].r, 4.0f);  // slice 3 from source slice 1
  ASSERT_EQ(CopyWhole(deeper, source, ScaleLinear | MirrorW), S_OK);
  // The linear result is overwritten here; only the tent result is checked for staying within the
  // source's range of 0 to 7.
  ASSERT_EQ(CopyWhole(deeper, source, ScaleTriangle), S_OK);
  for (int i = 0; i < 16; ++i) {
    EXPECT_GE(FloatPixels(deeper)[i].r, 0.0f);
    EXPECT_LE(FloatPixels(deeper)[i].r, 7.0f);
  }
}

}  // namespace
