/*
 * Checks the per-format pixel codecs, which read rows of a PixelBox into FloatColor values and
 * write them back. CodecImage owns the bytes and hands out boxes, and CreatePixelCodec builds a
 * codec for a box or returns null. The codec then decodes or encodes one row at a time, addressed
 * by row and slice inside its box. The tests cover exact round trips, known bit patterns,
 * rounding, dithering, box offsets and the cases that get no codec.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "codec_test_support.h"
#include "pixel/format_table.h"

namespace {

// One format whose pixels take whole bytes, with its pixel size in bytes.
struct MemberCase {
  D3DFORMAT format;
  UINT bytesPerPixel;
  // Set bits are cleared in every pixel before the round trip. For L6V5U5, 0x0210 covers bit 4,
  // the sign of U5, and bit 9, the sign of V5.
  unsigned long long signBits = 0;  // sign bits of signed fields
};

// Every member with whole bytes per pixel.
const MemberCase kAddressedMembers[] = {
    {D3DFMT_R8G8B8, 3},
    {D3DFMT_A8R8G8B8, 4},
    {D3DFMT_X8R8G8B8, 4},
    {D3DFMT_R5G6B5, 2},
    {D3DFMT_X1R5G5B5, 2},
    {D3DFMT_A1R5G5B5, 2},
    {D3DFMT_A4R4G4B4, 2},
    {D3DFMT_R3G3B2, 1},
    {D3DFMT_A8, 1},
    {D3DFMT_A8R3G3B2, 2},
    {D3DFMT_X4R4G4B4, 2},
    {D3DFMT_A2B10G10R10, 4},
    {D3DFMT_A8B8G8R8, 4},
    {D3DFMT_X8B8G8R8, 4},
    {D3DFMT_G16R16, 4},
    {D3DFMT_A2R10G10B10, 4},
    {D3DFMT_A16B16G16R16, 8},
    {D3DFMT_A8P8, 2},
    {D3DFMT_P8, 1},
    {D3DFMT_L8, 1},
    {D3DFMT_A8L8, 2},
    {D3DFMT_A4L4, 1},
    {D3DFMT_L16, 2},
    {D3DFMT_D16_LOCKABLE, 2},
    {D3DFMT_V8U8, 2, 0x8080},
    {D3DFMT_L6V5U5, 2, 0x0210},
    {D3DFMT_X8L8V8U8, 4, 0x8080},
    {D3DFMT_Q8W8V8U8, 4, 0x80808080},
    {D3DFMT_V16U16, 4, 0x80008000},
    {D3DFMT_A2W10V10U10, 4, 0x20080200},
    {D3DFMT_Q16W16V16U16, 8, 0x8000800080008000},
    {D3DFMT_R16F, 2},
    {D3DFMT_G16R16F, 4},
    {D3DFMT_A16B16G16R16F, 8},
    {D3DFMT_R32F, 4},
    {D3DFMT_D32F_LOCKABLE, 4},
    {D3DFMT_G32R32F, 8},
    {D3DFMT_A32B32G32R32F, 16},
    {PrivateA16L16, 4},
    {PrivateR16G16B16, 6},
};

// Distinct entries, so every palette colour maps back to its own index.
std::vector<PALETTEENTRY> DistinctPalette() {
  // Red is i itself, so all 256 entries differ. The products wrap modulo 256 when converted to
  // BYTE.
  std::vector<PALETTEENTRY> palette(256);
  for (int i = 0; i < 256; ++i) {
    palette[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), BYTE(i * 13 + 5)};
  }
  return palette;
}

// Whatever a member reads from memory it can store again: encoding the
// decoded values and decoding them once more gives the same floats, bit for
// bit. Random bytes reach every code and the unused X bits. Signed fields are
// kept non-negative: a negative value is stored one code toward zero (the
// threshold is added before truncating), which the rounding test covers.
TEST(PixelCodecTest, EveryMemberStoresWhatItReadsExactly) {
  const std::vector<PALETTEENTRY> palette = DistinctPalette();
  std::mt19937 random(7);
  for (const MemberCase& member : kAddressedMembers) {
    SCOPED_TRACE(testing::Message() << "format " << member.format);
    // A single row of 4096 pixels, each given bytesPerPixel bytes.
    CodecImage source(member.format, member.bytesPerPixel, 4096);
    for (BYTE& b : source.bytes) b = static_cast<BYTE>(random());
    // k stays below 8 because signBits has only 64 bits, and shifting it by 64 or more would be
    // undefined. The 16-byte float format has no sign mask, so its upper bytes need none.
    for (size_t i = 0; i < source.bytes.size(); i += member.bytesPerPixel) {
      for (UINT k = 0; k < member.bytesPerPixel && k < 8; ++k) {
        source.bytes[i + k] &= static_cast<BYTE>(~(member.signBits >> (8 * k)));
      }
    }
    // Clearing the top two bits of each float's high byte, byte 3 on a little-endian host, removes
    // the sign and the top exponent bit. That keeps every value finite and non-negative.
    if (member.format == D3DFMT_R32F || member.format == D3DFMT_D32F_LOCKABLE ||
        member.format == D3DFMT_G32R32F || member.format == D3DFMT_A32B32G32R32F) {
      // Finite floats only: NaN payloads are not colours.
      for (size_t i = 0; i + 4 <= source.bytes.size(); i += 4) source.bytes[i + 3] &= 0x3F;
    }
    // The comparison is between two decodes rather than between raw bytes, because unused X bits
    // need not survive re-encoding.
    const std::vector<FloatColor> decoded = DecodeAll(source, 0, 0, 0, palette.data());
    CodecImage copy(member.format, member.bytesPerPixel, 4096);
    EncodeAll(copy, decoded, 0, 0, 0, palette.data());
    const std::vector<FloatColor> again = DecodeAll(copy, 0, 0, 0, palette.data());
    for (UINT x = 0; x < 4096; ++x) {
      ASSERT_TRUE(SameColor(decoded[x], again[x]))
          << "pixel " << x << ": " << decoded[x] << " came back as " << again[x];
    }
  }
}

// A pixel's raw bits and the colour they must decode to.
struct KnownPixel {
  D3DFORMAT format;
  UINT bytesPerPixel;
  unsigned long long bits;  // the little-endian pixel
  FloatColor color;
};

// The value 0x80 as an 8-bit unsigned fraction.
constexpr float k128 = 128.0f / 255.0f;

// Some entries worked through. V8U8 0x7F81 reads U as 0x81, which is -127 and gives -1, and V as
// 127, which gives 1. A2R10G10B10 0x400003FF has 2-bit alpha 1, which gives 1/3, and blue 0x3FF,
// which gives 1. The halves in A16B16G16R16F are 0x0001, 0x8000, 0x7BFF and 0x3800, which give
// 2^-24, -0, 65504 and 0.5.
const KnownPixel kKnownPixels[] = {
    {D3DFMT_R8G8B8, 3, 0xFF0080, {1, 0, k128, 1}},
    {D3DFMT_A8R8G8B8, 4, 0x80FF0000, {1, 0, 0, k128}},
    {D3DFMT_X8R8G8B8, 4, 0x120000FF, {0, 0, 1, 1}},
    {D3DFMT_R5G6B5, 2, 0xF800, {1, 0, 0, 1}},
    {D3DFMT_R5G6B5, 2, 0x07E0, {0, 1, 0, 1}},
    {D3DFMT_X1R5G5B5, 2, 0x801F, {0, 0, 1, 1}},
    {D3DFMT_A1R5G5B5, 2, 0x7C00, {1, 0, 0, 0}},
    {D3DFMT_A4R4G4B4, 2, 0xF0F0, {0, 1, 0, 1}},
    {D3DFMT_R3G3B2, 1, 0xE0, {1, 0, 0, 1}},
    {D3DFMT_R3G3B2, 1, 0x03, {0, 0, 1, 1}},
    {D3DFMT_A8, 1, 0x80, {0, 0, 0, k128}},
    {D3DFMT_A8R3G3B2, 2, 0xFF1C, {0, 1, 0, 1}},
    {D3DFMT_X4R4G4B4, 2, 0xF00F, {0, 0, 1, 1}},
    {D3DFMT_A2B10G10R10, 4, 0xC00003FF, {1, 0, 0, 1}},
    {D3DFMT_A8B8G8R8, 4, 0x000000FF, {1, 0, 0, 0}},
    {D3DFMT_X8B8G8R8, 4, 0xFF0000FF, {1, 0, 0, 1}},
    {D3DFMT_G16R16, 4, 0xFFFF0000, {0, 1, 1, 1}},
    {D3DFMT_A2R10G10B10, 4, 0x400003FF, {0, 0, 1, 1.0f / 3}},
    {D3DFMT_A16B16G16R16, 8, 0xFFFF000000000000ull, {0, 0, 0, 1}},
    {D3DFMT_L8, 1, 0x80, {k128, k128, k128, 1}},
    {D3DFMT_A8L8, 2, 0x00FF, {1, 1, 1, 0}},
    {D3DFMT_A4L4, 1, 0xF0, {0, 0, 0, 1}},
    {D3DFMT_L16, 2, 0xFFFF, {1, 1, 1, 1}},
    {D3DFMT_D16_LOCKABLE, 2, 0x0000, {0, 0, 0, 1}},
    {D3DFMT_V8U8, 2, 0x7F81, {-1, 1, 1, 1}},
    {D3DFMT_V8U8, 2, 0x0080, {-1, 0, 1, 1}},  // -128 reads as -127
    {D3DFMT_L6V5U5, 2, 0xFC10, {-1, 0, 1, 1}},
    {D3DFMT_X8L8V8U8, 4, 0xAAFF0000, {0, 0, 1, 1}},
    {D3DFMT_Q8W8V8U8, 4, 0x7F7F7F7F, {1, 1, 1, 1}},
    {D3DFMT_V16U16, 4, 0x80010000, {0, -1, 1, 1}},
    {D3DFMT_A2W10V10U10, 4, 0xC00001FF, {1, 0, 0, 1}},
    {D3DFMT_Q16W16V16U16, 8, 0x8000800080007FFFull, {1, -1, -1, -1}},
    {D3DFMT_CxV8U8, 2, 0x0000, {0, 0, 1, 1}},
    {D3DFMT_R16F, 2, 0xC000, {-2, 1, 1, 1}},
    {D3DFMT_G16R16F, 4, 0x7C003C00, {1, 65536, 1, 1}},
    {D3DFMT_A16B16G16R16F, 8, 0x38007BFF80000001ull, {0x1p-24f, -0.0f, 65504, 0.5f}},
    {D3DFMT_R32F, 4, 0x3FC00000, {1.5f, 1, 1, 1}},
    {D3DFMT_D32F_LOCKABLE, 4, 0xBF800000, {-1, 1, 1, 1}},
    {D3DFMT_G32R32F, 8, 0x400000003F800000ull, {1, 2, 1, 1}},
    {PrivateA16L16, 4, 0xFFFF0000, {0, 0, 0, 1}},
    {PrivateR16G16B16, 6, 0x00000000FFFFull, {0, 0, 1, 1}},
};

TEST(PixelCodecTest, KnownPixelsDecode) {
  for (const KnownPixel& known : kKnownPixels) {
    SCOPED_TRACE(testing::Message()
                 << "format " << known.format << " bits " << std::hex << known.bits);
    CodecImage image(known.format, known.bytesPerPixel, 1);
    // Copies the low bytesPerPixel bytes of bits, which are the pixel's bytes only on a
    // little-endian host.
    std::memcpy(image.bytes.data(), &known.bits, known.bytesPerPixel);
    const FloatColor c = DecodeAll(image)[0];
    EXPECT_FLOAT_EQ(c.r, known.color.r);
    EXPECT_FLOAT_EQ(c.g, known.color.g);
    EXPECT_FLOAT_EQ(c.b, known.color.b);
    EXPECT_FLOAT_EQ(c.a, known.color.a);
  }
}

// Returns at most four bytes, so it only suits formats of up to 32 bits per pixel.
unsigned EncodeOne(D3DFORMAT format, UINT bytesPerPixel, FloatColor color) {
  CodecImage image(format, bytesPerPixel, 1);
  EncodeAll(image, {color});
  unsigned bits = 0;
  std::memcpy(&bits, image.bytes.data(), bytesPerPixel);
  return bits;
}

TEST(PixelCodecTest, EncodingRoundsHalfUpAndSignedValuesTowardZero) {
  // 0.5 times 255 is 127.5, and adding 0.5 gives 128. 0.498 times 255 is about 126.99, and adding
  // 0.5 truncates to 127.
  EXPECT_EQ(EncodeOne(D3DFMT_L8, 1, {0.5f, 0.5f, 0.5f, 1}), 128u);  // 127.5 + 0.5
  EXPECT_EQ(EncodeOne(D3DFMT_L8, 1, {0.498f, 0.498f, 0.498f, 1}), 127u);
  EXPECT_EQ(EncodeOne(D3DFMT_V8U8, 2, {-1, 1, 0, 0}), 0x7F82u);  // -127 + 0.5 truncates to -126
  // -1.4 plus 0.5 is -0.9, and 0.4 plus 0.5 is 0.9, so both truncate to 0.
  EXPECT_EQ(EncodeOne(D3DFMT_V8U8, 2, {-1.4f / 127, 0.4f / 127, 0, 0}), 0u);
  EXPECT_EQ(EncodeOne(D3DFMT_A1R5G5B5, 2, {0, 0, 0, 0.5f}), 0x8000u);  // trunc(a + 0.5)
  EXPECT_EQ(EncodeOne(D3DFMT_A1R5G5B5, 2, {0, 0, 0, 0.49f}), 0u);
  // Luminance weights 0.2125, 0.7154 and 0.0721: 54.69 + 0.5 and 18.39 + 0.5.
  EXPECT_EQ(EncodeOne(D3DFMT_L8, 1, {1, 0, 0, 1}), 54u);
  EXPECT_EQ(EncodeOne(D3DFMT_L8, 1, {0, 0, 1, 1}), 18u);
  // A 24-bit pixel leaves the byte after it alone.
  CodecImage wide(D3DFMT_R8G8B8, 3, 2);
  wide.bytes[3] = 0x5A;
  // Box fields run left, top, right, bottom, front, back, with right, bottom and back exclusive.
  auto codec = MakeCodecFor(wide.Box({0, 0, 1, 1, 0, 1}));
  FloatColor white{1, 1, 1, 1};
  codec->EncodeRow(0, 0, &white);
  EXPECT_EQ(wide.bytes[3], 0x5A);
  EXPECT_EQ(wide.bytes[2], 0xFF);
}

TEST(PixelCodecTest, CxV8U8StoresTheUnitVectorAndRebuildsZ) {
  // 0.6 times 127 plus 0.5 truncates to 76, the low byte U, and 0.8 times 127 plus 0.5 truncates
  // to 102, the high byte V. The doubled vector (1.2, 1.6) normalises to the same pair, and the
  // zero vector stays 0.
  EXPECT_EQ(EncodeOne(D3DFMT_CxV8U8, 2, {0.6f, 0.8f, 0, 1}), (102u << 8) | 76u);
  EXPECT_EQ(EncodeOne(D3DFMT_CxV8U8, 2, {1.2f, 1.6f, 0, 1}), (102u << 8) | 76u);
  EXPECT_EQ(EncodeOne(D3DFMT_CxV8U8, 2, {0, 0, 0, 1}), 0u);
  CodecImage image(D3DFMT_CxV8U8, 2, 2);
  // 0x81 is -127, which decodes to -1 for both U and V.
  const BYTE bytes[] = {76, 0, 0x81, 0x81};  // (76/127, 0) and (-1, -1)
  std::memcpy(image.bytes.data(), bytes, 4);
  const std::vector<FloatColor> row = DecodeAll(image);
  const float u = 76 * (1.0f / 127);
  EXPECT_FLOAT_EQ(row[0].b, std::sqrt(1 - u * u));
  EXPECT_EQ(row[1].b, 0.0f);  // 1 - 1 - 1 is not positive
}

TEST(PixelCodecTest, AbsentChannelsReadAsTheFormatSays) {
  // The bytes are all zero. G16R16 has no blue or alpha, and both read as 1.
  CodecImage g16r16(D3DFMT_G16R16, 4, 1);
  const FloatColor g = DecodeAll(g16r16)[0];
  EXPECT_EQ(g.b, 1.0f);
  EXPECT_EQ(g.a, 1.0f);
  CodecImage a8(D3DFMT_A8, 1, 1);
  a8.bytes[0] = 0xFF;
  EXPECT_TRUE(SameColor(DecodeAll(a8)[0], {0, 0, 0, 1}));
}

// Red 0.5 into 5 bits is 15.5 + t: 16 where the dither threshold is at least
// 0.5, 15 elsewhere, and the pattern moves one column per slice.
TEST(PixelCodecTest, DitheringFollowsTheOrderedPatternAndShiftsPerSlice) {
  // Each threshold is its entry divided by 32. Red 0.5 scales to 15.5 in 5 bits, so only
  // thresholds of at least 0.5 push it to 16.
  const float dither[4][4] = {{31, 15, 27, 11}, {7, 23, 3, 19}, {25, 9, 29, 13}, {1, 17, 5, 21}};
  // 4 wide, 4 high and 2 slices deep.
  CodecImage image(D3DFMT_R5G6B5, 2, 4, 4, 2);
  auto codec = MakeCodecFor(image.Whole(0, 1));
  for (UINT z = 0; z < 2; ++z) {
    for (UINT y = 0; y < 4; ++y) {
      std::vector<FloatColor> row(4, FloatColor{0.5f, 0, 0, 1});
      codec->EncodeRow(y, z, row.data());
    }
  }
  for (UINT z = 0; z < 2; ++z) {
    for (UINT y = 0; y < 4; ++y) {
      for (UINT x = 0; x < 4; ++x) {
        WORD pixel;
        // Slice pitch, then row pitch, then 2 bytes per pixel. Red is the top 5 bits of each WORD.
        std::memcpy(&pixel, &image.bytes[z * image.SlicePitch() + y * image.RowPitch() + 2 * x], 2);
        const float t = dither[y][(x + z) % 4] / 32.0f;
        EXPECT_EQ(pixel >> 11, t >= 0.5f ? 16 : 15) << "x " << x << " y " << y << " z " << z;
      }
    }
  }
}

TEST(PixelCodecTest, CodecWorksOnItsBoxInsideTheImage) {
  // 4x3x2 in L8, so the row pitch is 4 and the slice pitch 12. Each byte holds its own index.
  CodecImage image(D3DFMT_L8, 1, 4, 3, 2);
  for (size_t i = 0; i < image.bytes.size(); ++i) image.bytes[i] = static_cast<BYTE>(i);
  // Columns 1 to 2, rows 1 to 2, slice 1 only, so the codec sees a 2x2x1 region.
  auto codec = MakeCodecFor(image.Box({1, 1, 3, 3, 1, 2}));
  EXPECT_EQ(codec->width, 2u);
  EXPECT_EQ(codec->height, 2u);
  EXPECT_EQ(codec->depth, 1u);
  FloatColor row[2];
  // Box row 1 in box slice 0 is image row 2 in slice 1.
  codec->DecodeRow(1, 0, row);
  // Slice 1, row 2, columns 1 and 2: bytes 12 + 8 + 1 and + 2.
  EXPECT_FLOAT_EQ(row[0].r, 21.0f / 255);
  EXPECT_FLOAT_EQ(row[1].r, 22.0f / 255);
  FloatColor black[2] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
  // Box row 0 is image row 1 in slice 1, offset 12 + 4. Columns 1 and 2 are written, and column 3,
  // which holds 19, must stay untouched.
  codec->EncodeRow(0, 0, black);
  EXPECT_EQ(image.bytes[12 + 4 + 1], 0);
  EXPECT_EQ(image.bytes[12 + 4 + 2], 0);
  EXPECT_EQ(image.bytes[12 + 4 + 3], 19);
}

// D24S8, D16 and D32 get no codec, though the lockable D16 and D32F formats do have one. Unknown
// codes get none either.
TEST(PixelCodecTest, FormatsWithoutMemberAndInvertedBoxesGetNoCodec) {
  CodecImage image(D3DFMT_A8R8G8B8, 4, 4, 4);
  for (D3DFORMAT format :
       {D3DFMT_D24S8, D3DFMT_D16, D3DFMT_D32, D3DFMT_UNKNOWN, static_cast<D3DFORMAT>(1234)}) {
    PixelBox box = image.Whole();
    box.format = format;
    EXPECT_EQ(CreatePixelCodec(box), nullptr) << format;
  }
  // Left past right, top past bottom, then front past back: each inverted box gets no codec.
  EXPECT_EQ(CreatePixelCodec(image.Box({3, 0, 1, 4, 0, 1})), nullptr);
  EXPECT_EQ(CreatePixelCodec(image.Box({0, 3, 4, 1, 0, 1})), nullptr);
  EXPECT_EQ(CreatePixelCodec(image.Box({0, 0, 4, 4, 1, 0})), nullptr);
}

}  // namespace
