/*
 * Checks the BMP and headerless DIB readers against small files built in memory by the fixture
 * helpers. The tests cover row order and whether pixels are copied or point into the file, palette
 * expansion, 1-bit widening, 4- and 8-bit run-length decoding, the format chosen from bit-field
 * masks, and refusal of malformed files. Each case fills an ImageRecord through ReadBmpFile or
 * ReadDibData and then inspects its format, pitch, pixels or palette. Table and pixel bytes are
 * listed in file order.
 */
#include "image/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/dib_reader.h"
#include "tests/image/image_fixtures.h"

namespace {

HRESULT ReadBmp(const std::vector<std::uint8_t>& file, ImageRecord& record, bool decode = true) {
  // The mask-format cases pass false, so the reader gets decodePixels cleared.
  record.decodePixels = decode;
  return ReadBmpFile(record, file.data(), static_cast<UINT>(file.size()));
}

// Entry i holds i, i, i, 0 in blue, green, red and reserved order, so each index reads as its own
// grey.
std::vector<std::uint8_t> GreyTable(unsigned entries) {
  std::vector<std::uint8_t> table;
  for (unsigned i = 0; i < entries; ++i)
    table.insert(table.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  return table;
}

// Joins a colour table to the pixel data that follows it in the file.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BmpReader, BottomUp24BitGetsItsOwnBufferWithRowsReversed) {
  BitmapHeader header;
  header.width = 2;
  header.height = 2;
  // Stored bottom row first; each row 6 bytes padded to 8.
  const auto file = BmpFile(header, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  EXPECT_EQ(record.format, D3DFMT_R8G8B8);
  // The pitch is 2 pixels × 3 bytes = 6, rounded up to a multiple of 4.
  EXPECT_EQ(record.rowPitch, 8u);
  EXPECT_TRUE(record.ownsPixels);
  const std::uint8_t top[6] = {7, 8, 9, 10, 11, 12};
  const std::uint8_t bottom[6] = {1, 2, 3, 4, 5, 6};
  // The file's second stored row is the picture's top, so it comes first in the record's buffer.
  EXPECT_EQ(std::memcmp(record.pixels, top, 6), 0);
  EXPECT_EQ(std::memcmp(record.pixels + 8, bottom, 6), 0);
}

TEST(BmpReader, TopDown32BitPointsIntoTheFileAndDetectsAlpha) {
  BitmapHeader header;
  header.width = 2;
  // A negative height means the single row is stored top-down.
  header.height = -1;
  header.bitCount = 32;
  auto file = BmpFile(header, {1, 2, 3, 0, 4, 5, 6, 0});
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  EXPECT_EQ(record.format, D3DFMT_X8R8G8B8);
  EXPECT_FALSE(record.ownsPixels);
  // 14 bytes of file header plus 40 of information header put the pixels right after the headers,
  // read in place.
  EXPECT_EQ(record.pixels, file.data() + 14 + 40);

  // The last byte is the fourth byte of the second pixel. Making it non-zero switches the format
  // to one with alpha.
  file.back() = 0x80;
  ImageRecord withAlpha;
  ASSERT_EQ(ReadBmp(file, withAlpha), S_OK);
  EXPECT_EQ(withAlpha.format, D3DFMT_A8R8G8B8);
}

TEST(BmpReader, PaletteEntriesBeyondColoursUsedAreOpaqueWhite) {
  BitmapHeader header;
  header.bitCount = 8;
  header.colorsUsed = 16;
  auto table = GreyTable(16);
  table[5 * 4 + 0] = 0x10;  // blue
  table[5 * 4 + 2] = 0x30;  // red
  const auto file = BmpFile(header, Concat(table, {5, 0, 0, 0}));
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  EXPECT_EQ(record.format, D3DFMT_P8);
  ASSERT_TRUE(record.ownsPalette);
  // The file's blue, green, red order comes out as red, green, blue with alpha 255.
  const std::uint8_t entry5[4] = {0x30, 5, 0x10, 255};
  EXPECT_EQ(std::memcmp(record.palette + 5 * 4, entry5, 4), 0);
  // Only 16 entries are used, so the remaining 240 of the 256 read as opaque white.
  for (int i = 16; i < 256; ++i) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    ASSERT_EQ(std::memcmp(record.palette + i * 4, white, 4), 0) << i;
  }
  EXPECT_EQ(record.pixels[0], 5);
}

TEST(BmpReader, OneBitRowsWidenToOneBytePerPixel) {
  BitmapHeader header;
  header.width = 10;
  header.height = 1;
  header.bitCount = 1;
  // 0xA5 is 10100101, giving the first eight pixels, and 0xC0 gives 1, 1. The 0xEE bytes pad the
  // 2-byte row to 4. The widened pitch of 12 is 10 rounded up to a multiple of 4.
  const auto file = BmpFile(header, Concat(GreyTable(2), {0xA5, 0xC0, 0xEE, 0xEE}));
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  EXPECT_EQ(record.rowPitch, 12u);
  const std::uint8_t expected[10] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1};
  EXPECT_EQ(std::memcmp(record.pixels, expected, 10), 0);
}

TEST(BmpReader, FourBitRunLengthHonoursAbsoluteRunPadding) {
  BitmapHeader header;
  header.width = 8;
  header.height = 1;
  header.bitCount = 4;
  header.compression = 2;
  // Absolute run of 5 pixels: 3 data bytes and one padding byte, then a run of
  // 3 pixels alternating 7 and 8, then end of bitmap.
  const auto file =
      BmpFile(header, Concat(GreyTable(16), {0, 5, 0x12, 0x34, 0x50, 0xFF, 3, 0x78, 0, 1}));
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  const std::uint8_t expected[8] = {1, 2, 3, 4, 5, 7, 8, 7};
  EXPECT_EQ(std::memcmp(record.pixels, expected, 8), 0);
}

TEST(BmpReader, EightBitRunLengthDeltaAndEndOfLine) {
  BitmapHeader header;
  header.width = 4;
  header.height = 3;
  header.bitCount = 8;
  header.compression = 1;
  // Row 0 (the bottom): delta (2, 1) to row 1, end of line, then a run of two 9s
  // at the start of row 2 (the top).
  const auto file = BmpFile(header, Concat(GreyTable(256), {0, 2, 2, 1, 0, 0, 2, 9, 0, 1}));
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  const std::uint8_t top[4] = {9, 9, 0, 0};
  EXPECT_EQ(std::memcmp(record.pixels, top, 4), 0);
  // Rows the stream skipped read as index 0.
  for (int i = 4; i < 12; ++i) EXPECT_EQ(record.pixels[i], 0) << i;
}

TEST(BmpReader, CoreHeaderUsesThreeByteTableEntries) {
  BitmapHeader header;
  header.headerSize = 12;
  header.width = 1;
  header.height = 1;
  header.bitCount = 8;
  // A 12-byte core header means three-byte entries, so entry 1 is bytes 3 to 5, stored as blue,
  // green, red.
  auto table = std::vector<std::uint8_t>(256 * 3, 0);
  table[3] = 0x11;
  table[4] = 0x22;
  table[5] = 0x33;
  const auto file = BmpFile(header, Concat(table, {1, 0, 0, 0}));
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  const std::uint8_t entry1[4] = {0x33, 0x22, 0x11, 255};
  EXPECT_EQ(std::memcmp(record.palette + 4, entry1, 4), 0);
  EXPECT_EQ(record.pixels[0], 1);
}

struct MaskCase {
  unsigned headerSize;
  unsigned bitCount;
  std::uint32_t masks[4];
  HRESULT result;
  D3DFORMAT format;
};

class BmpMaskFormat : public testing::TestWithParam<MaskCase> {};

TEST_P(BmpMaskFormat, PicksTheFormatOfTheMasks) {
  const MaskCase& param = GetParam();
  BitmapHeader header;
  header.headerSize = param.headerSize;
  header.bitCount = param.bitCount;
  header.compression = 3;
  std::memcpy(header.masks, param.masks, sizeof header.masks);
  // Eight zero pixel bytes are enough here because decoding is off.
  const auto file = BmpFile(header, std::vector<std::uint8_t>(8, 0));
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record, false), param.result);
  if (param.result == S_OK) {
    EXPECT_EQ(record.format, param.format);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, BmpMaskFormat,
    testing::Values(MaskCase{56, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, S_OK, D3DFMT_A1R5G5B5},
                    MaskCase{52, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, S_OK, D3DFMT_X1R5G5B5},
                    MaskCase{56, 16, {0xF800, 0x7E0, 0x1F, 0}, S_OK, D3DFMT_R5G6B5},
                    MaskCase{56, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, S_OK, D3DFMT_A8B8G8R8},
                    MaskCase{56, 16, {0xF800, 0x7E0, 0x1E, 0}, S_OK, D3DFMT_A32B32G32R32F},
                    MaskCase{40, 16, {0, 0, 0, 0}, E_FAIL, D3DFMT_UNKNOWN},
                    MaskCase{56, 8, {0xE0, 0x1C, 0x3, 0}, E_FAIL, D3DFMT_UNKNOWN}));

TEST(BmpReader, MasksMayFollowAnInformationHeader) {
  BitmapHeader header;
  header.bitCount = 16;
  header.compression = 3;
  ByteBuilder masksAndPixel;
  // Three mask words follow the 40-byte header, then pixel 0xF800 stored as 00 F8. pixels[1] being
  // 0xF8 shows the pixels begin after the masks.
  masksAndPixel.U32(0xF800).U32(0x7E0).U32(0x1F).U16(0xF800).U16(0);
  const auto file = BmpFile(header, masksAndPixel.Get());
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  EXPECT_EQ(record.format, D3DFMT_R5G6B5);
  EXPECT_EQ(record.pixels[1], 0xF8);
}

TEST(BmpReader, GenericMasksDecodeToFloats) {
  BitmapHeader header;
  header.headerSize = 56;
  header.bitCount = 16;
  header.compression = 3;
  header.height = -1;
  header.masks[0] = 0xF800;
  header.masks[1] = 0x7E0;
  header.masks[2] = 0x1E;
  // The pixel reads as 0xF81E. Red is 0xF800 >> 11 = 31 of 31, green is 0, and blue is 0x1E >> 1 =
  // 15 of 15. With no alpha mask, alpha is 1.
  const auto file = BmpFile(header, {0x1E, 0xF8, 0, 0});  // red 31, green 0, blue 15
  ImageRecord record;
  ASSERT_EQ(ReadBmp(file, record), S_OK);
  // One pixel of four 4-byte floats gives a pitch of 16.
  EXPECT_EQ(record.rowPitch, 16u);
  float pixel[4];
  std::memcpy(pixel, record.pixels, sizeof pixel);
  EXPECT_FLOAT_EQ(pixel[0], 1.0f);
  EXPECT_FLOAT_EQ(pixel[1], 0.0f);
  EXPECT_FLOAT_EQ(pixel[2], 1.0f);
  EXPECT_FLOAT_EQ(pixel[3], 1.0f);
}

TEST(BmpReader, ShiftedMaskFormatNeedsItsExtraByte) {
  BitmapHeader header;
  header.headerSize = 52;
  header.bitCount = 32;
  header.compression = 3;
  header.height = -1;
  header.masks[0] = 0xFF000000;
  header.masks[1] = 0xFF0000;
  header.masks[2] = 0xFF00;
  ImageRecord record;
  // The pixel starts one byte late, so four data bytes are one too few.
  EXPECT_EQ(ReadBmp(BmpFile(header, {0, 1, 2, 3}), record), E_FAIL);
  ImageRecord fits;
  const auto file = BmpFile(header, {0, 1, 2, 3, 0});
  ASSERT_EQ(ReadBmp(file, fits), S_OK);
  EXPECT_EQ(fits.format, D3DFMT_X8R8G8B8);
  // 14 + 52 header bytes, plus the one skipped byte.
  EXPECT_EQ(fits.pixels, file.data() + 14 + 52 + 1);
}

struct RefusalCase {
  const char* name;
  std::vector<std::uint8_t> file;
  HRESULT result;
};

// The plain default header with one 4-byte row reads correctly, and each case changes one thing
// about it.
std::vector<RefusalCase> RefusalCases() {
  BitmapHeader plain;
  std::vector<RefusalCase> cases;
  auto good = BmpFile(plain, {1, 2, 3, 0});
  auto longer = good;
  // Bytes 2 to 5 of the file header hold the file size, little-endian, so adding 1 to byte 2
  // raises the stored size by one.
  longer[2] += 1;  // stored size one more than the bytes
  cases.push_back({"file size beyond the bytes", longer, E_FAIL});
  cases.push_back({"rows missing", BmpFile(plain, {1, 2}), E_FAIL});
  BitmapHeader planes = plain;
  planes.planes = 2;
  cases.push_back({"two planes", BmpFile(planes, {1, 2, 3, 0}), E_FAIL});
  BitmapHeader odd = plain;
  odd.headerSize = 20;
  cases.push_back({"header size 20", BmpFile(odd, std::vector<std::uint8_t>(40, 0)), E_FAIL});
  BitmapHeader bits = plain;
  bits.bitCount = 2;
  cases.push_back({"two bits", BmpFile(bits, std::vector<std::uint8_t>(20, 0)), E_FAIL});
  BitmapHeader zero = plain;
  zero.height = 0;
  cases.push_back({"zero height", BmpFile(zero, {1, 2, 3, 0}), E_FAIL});
  BitmapHeader table = plain;
  // 0x40000000 entries of four bytes each is 2^32 bytes.
  table.colorsUsed = 0x40000000;
  cases.push_back({"colour table beyond the bytes", BmpFile(table, {1, 2, 3, 0}), E_FAIL});
  BitmapHeader wide = plain;
  // An 8-bit row of 0x7FFFFFFF bytes rounds to a pitch of 0x80000000, and that times 0x7FFFFFFF
  // far exceeds 32 bits.
  wide.width = 0x7FFFFFFF;
  wide.height = 0x7FFFFFFF;
  wide.compression = 1;
  wide.bitCount = 8;
  cases.push_back({"pitch times height beyond 32 bits", BmpFile(wide, GreyTable(256)), E_FAIL});
  BitmapHeader huge = plain;
  huge.width = 40000;
  huge.height = 40000;
  huge.compression = 1;
  huge.bitCount = 8;
  // 40000 × 40000 = 1.6 × 10^9 bytes, above 1 GiB (1,073,741,824). This case alone expects
  // E_OUTOFMEMORY, and its stream is just the end-of-bitmap code.
  cases.push_back({"run-length picture above 1 GiB", BmpFile(huge, Concat(GreyTable(256), {0, 1})),
                   E_OUTOFMEMORY});
  BitmapHeader rle = plain;
  rle.width = 4;
  rle.bitCount = 8;
  rle.compression = 1;
  // A run of 5 on a row only 4 pixels wide.
  cases.push_back({"run past the buffer", BmpFile(rle, Concat(GreyTable(256), {5, 1})), E_FAIL});
  cases.push_back(
      {"absolute run past the bytes", BmpFile(rle, Concat(GreyTable(256), {0, 4, 1, 2})), E_FAIL});
  cases.push_back(
      {"delta past the bytes", BmpFile(rle, Concat(GreyTable(256), {0, 2, 1})), E_FAIL});
  cases.push_back(
      {"stream ends inside the image", BmpFile(rle, Concat(GreyTable(256), {2, 1})), E_FAIL});
  BitmapHeader mismatch = rle;
  mismatch.bitCount = 24;
  // Compression 1 combined with 24-bit pixels is refused.
  cases.push_back(
      {"eight-bit run-length with 24-bit pixels", BmpFile(mismatch, {2, 1, 0, 1}), E_FAIL});
  return cases;
}

TEST(BmpReader, RefusesMalformedFiles) {
  for (const RefusalCase& c : RefusalCases()) {
    ImageRecord record;
    EXPECT_EQ(ReadBmp(c.file, record), c.result) << c.name;
    ResetRecord(record);
  }
}

TEST(DibReader, ReadsAHeaderlessBitmap) {
  BitmapHeader header;
  header.width = 1;
  header.height = 1;
  // Starts at the information header, with no 14-byte file header, and the pixel data follows
  // directly.
  auto bytes = DibHeaderBytes(header).Get();
  bytes.insert(bytes.end(), {1, 2, 3, 0});
  ImageRecord record;
  record.decodePixels = TRUE;
  ASSERT_EQ(ReadDibData(record, bytes.data(), static_cast<UINT>(bytes.size())), S_OK);
  EXPECT_EQ(record.format, D3DFMT_R8G8B8);
  // pixels[2] == 3 shows the single pixel's bytes kept in their stored order.
  EXPECT_EQ(record.pixels[2], 3);
}

}  // namespace
