/*
 * Checks ReadTgaFile against small TGA files built from TgaHeaderFields: which D3D format a record
 * gets, whether the pixels stay inside the caller's bytes or are copied, how bottom-up and
 * right-to-left images are reordered, and how run-length packets and colour maps are handled. It
 * also checks which input is refused. Each test reads into a fresh ImageRecord and compares the
 * format, the pixel bytes or the result code.
 */
#include "image/tga_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/image/image_fixtures.h"

namespace {

HRESULT ReadTga(const std::vector<std::uint8_t>& file, ImageRecord& record, bool decode = true) {
  // ReadTgaFile gets the decode choice only through the record, so it is set before the read.
  record.decodePixels = decode;
  return ReadTgaFile(record, file.data(), static_cast<UINT>(file.size()));
}

std::vector<std::uint8_t> TgaFile(const TgaHeaderFields& header,
                                  std::initializer_list<unsigned> data) {
  return TgaHeaderBytes(header).Bytes(data).Get();
}

TEST(TgaReader, TopLeftRawImageIsUsedInPlaceAndLosesUnusedAlpha) {
  TgaHeaderFields header;
  header.width = 2;
  header.pixelBits = 32;
  const auto file = TgaFile(header, {1, 2, 3, 0, 4, 5, 6, 0});
  ImageRecord record;
  ASSERT_EQ(ReadTga(file, record), S_OK);
  // Every alpha byte is 0, so alpha is dropped and the format has none.
  EXPECT_EQ(record.format, D3DFMT_X8R8G8B8);
  EXPECT_FALSE(record.ownsPixels);
  // Raw top-left pixels are not copied. The record points just past the 18-byte header, and 2
  // pixels x 4 bytes give a pitch of 8.
  EXPECT_EQ(record.pixels, file.data() + 18);
  EXPECT_EQ(record.rowPitch, 8u);
}

TEST(TgaReader, PixelOrdersAreRearrangedTopLeftFirst) {
  struct Case {
    unsigned descriptor;
    std::uint8_t expected[4];
  } cases[] = {
      {0x00, {3, 4, 1, 2}},  // bottom-up
      {0x10, {4, 3, 2, 1}},  // bottom-up, right to left
      {0x30, {2, 1, 4, 3}},  // top-down, right to left
  };
  for (const Case& c : cases) {
    TgaHeaderFields header;
    header.imageType = 3;
    header.pixelBits = 8;
    header.width = 2;
    header.height = 2;
    // The file stores 1, 2 on its first row and 3, 4 on its second. Descriptor bit 0x20 marks
    // top-down and 0x10 right-to-left, so bottom-up swaps the rows and right-to-left swaps each
    // pair.
    header.descriptor = c.descriptor;
    ImageRecord record;
    ASSERT_EQ(ReadTga(TgaFile(header, {1, 2, 3, 4}), record), S_OK);
    // Any reordering needs a copy, so the record owns its pixels.
    EXPECT_TRUE(record.ownsPixels);
    EXPECT_EQ(std::memcmp(record.pixels, c.expected, 4), 0) << c.descriptor;
  }
}

TEST(TgaReader, RunLengthPacketsRepeatAndCarryIntoTheNextRow) {
  TgaHeaderFields header;
  header.imageType = 10;
  header.width = 3;
  header.height = 2;
  // 0x83: four copies of one pixel (the fourth lands in row 1), then two raw.
  const auto file = TgaFile(header, {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
  ImageRecord record;
  ASSERT_EQ(ReadTga(file, record), S_OK);
  EXPECT_EQ(record.format, D3DFMT_R8G8B8);
  // These are the six pixels of a 3 x 2 image: the run gives four and the raw packet 0x01 gives
  // two.
  const std::uint8_t expected[18] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(std::memcmp(record.pixels, expected, 18), 0);
}

TEST(TgaReader, ColourMapFillsThePalette) {
  TgaHeaderFields header;
  header.mapType = 1;
  header.imageType = 1;
  header.firstIndex = 2;
  header.mapLength = 2;
  header.mapEntryBits = 16;
  header.pixelBits = 8;
  // Two 16-bit entries with bit 15 clear: no entry has alpha, so all opaque.
  const auto file = TgaFile(header, {0x1F, 0x00, 0x00, 0x7C, 3});
  ImageRecord record;
  ASSERT_EQ(ReadTga(file, record), S_OK);
  EXPECT_EQ(record.format, D3DFMT_P8);
  // Entries 0 and 1, which lie below firstIndex, read as opaque white. Entry 2 (0x001F) is blue
  // and entry 3 (0x7C00) is red, each stored as red, green, blue, flags.
  const std::uint8_t expected[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     0,   0,   255, 255, 255, 0,   0,   255};
  EXPECT_EQ(std::memcmp(record.palette, expected, 16), 0);
}

TEST(TgaReader, ColourMapOnATrueColourImageIsCheckedAndSkipped) {
  TgaHeaderFields header;
  header.mapType = 1;
  header.mapLength = 1;
  header.mapEntryBits = 24;
  // The 24-bit map entry 9, 9, 9 is skipped, so the first pixel byte is 1.
  const auto file = TgaFile(header, {9, 9, 9, 1, 2, 3});
  ImageRecord record;
  ASSERT_EQ(ReadTga(file, record), S_OK);
  EXPECT_EQ(record.palette, nullptr);
  EXPECT_EQ(record.pixels[0], 1);
  header.mapEntryBits = 8;
  ImageRecord badMap;
  // An 8-bit map entry is refused on a true-colour image.
  EXPECT_EQ(ReadTga(TgaFile(header, {9, 1, 2, 3}), badMap), E_FAIL);
}

TEST(TgaReader, SixteenBitImagesKeepAlphaOnlyWhenUsed) {
  TgaHeaderFields header;
  header.pixelBits = 16;
  ImageRecord opaque;
  // Bit 15 of 0x7FFF is clear, so the image has no alpha. The second file, 0x8000, sets that bit.
  ASSERT_EQ(ReadTga(TgaFile(header, {0xFF, 0x7F}), opaque), S_OK);
  EXPECT_EQ(opaque.format, D3DFMT_X1R5G5B5);
  ImageRecord withAlpha;
  ASSERT_EQ(ReadTga(TgaFile(header, {0x00, 0x80}), withAlpha), S_OK);
  EXPECT_EQ(withAlpha.format, D3DFMT_A1R5G5B5);
}

TEST(TgaReader, RefusesInconsistentOrShortFiles) {
  struct Case {
    const char* name;
    TgaHeaderFields header;
    std::vector<std::uint8_t> data;
    HRESULT result;
  };
  // Builds a default header with one field changed, so each case differs from a readable file in a
  // single way.
  const auto with = [](auto change) {
    TgaHeaderFields header;
    change(header);
    return header;
  };
  const Case cases[] = {
      {"colour-map type 2", with([](auto& h) { h.mapType = 2; }), {1, 2, 3}, E_FAIL},
      {"image type 0", with([](auto& h) { h.imageType = 0; }), {1, 2, 3}, E_FAIL},
      {"unknown type bit", with([](auto& h) { h.imageType = 0x22; }), {1, 2, 3}, E_FAIL},
      {"zero width", with([](auto& h) { h.width = 0; }), {1, 2, 3}, E_FAIL},
      {"depth 20", with([](auto& h) { h.pixelBits = 20; }), {1, 2, 3}, E_FAIL},
      {"pixels missing", with([](auto& h) { h.width = 2; }), {1, 2, 3}, E_FAIL},
      {"map past index 255", with([](auto& h) {
         // Entries 250 to 259 run past index 255. The 31 bytes hold ten 3-byte entries and one
         // index.
         h.mapType = 1, h.imageType = 1, h.pixelBits = 8, h.mapEntryBits = 24;
         h.firstIndex = 250, h.mapLength = 10;
       }),
       std::vector<std::uint8_t>(31, 0), E_FAIL},
      {"run-length stream ends early",
       with([](auto& h) { h.imageType = 10, h.width = 4; }),
       {0x81, 1, 2, 3},
       E_FAIL},
      {"raw packet past the bytes", with([](auto& h) { h.imageType = 10; }), {0x00, 1, 2}, E_FAIL},
      {"picture above 1 GiB",
       with(
           [](auto& h) { h.imageType = 11, h.width = 0xFFFF, h.height = 0x4001, h.pixelBits = 8; }),
       {0xFF, 1},
       E_OUTOFMEMORY},
  };
  // In the 1 GiB case, 65535 x 16385 one-byte pixels come to 1,073,790,975 bytes, which is over
  // 2^30. It fails with E_OUTOFMEMORY rather than the E_FAIL that the short data would cause.
  for (const Case& c : cases) {
    // Each case's data follows the header bytes directly.
    std::vector<std::uint8_t> file = TgaHeaderBytes(c.header).Get();
    file.insert(file.end(), c.data.begin(), c.data.end());
    ImageRecord record;
    EXPECT_EQ(ReadTga(file, record), c.result) << c.name;
  }
  ImageRecord text;
  const std::string words = "This is a plain text file, not a picture.";
  // Plain text bytes are refused with E_FAIL.
  EXPECT_EQ(ReadTgaFile(text, reinterpret_cast<const BYTE*>(words.data()),
                        static_cast<UINT>(words.size())),
            E_FAIL);
}

}  // namespace
