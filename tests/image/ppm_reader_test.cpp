/*
 * Table-driven tests of ReadPpmFile on pixmaps written inline. Accepted P3 text and P6 binary
 * files are checked against their decoded X8R8G8B8 pixels, and malformed or oversized files
 * against the failure each must return.
 */
#include "image/ppm_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PpmCase {
  const char* name;
  std::string file;
  HRESULT result;
  // Expected pixels as 32-bit words read from the record, with 0xFF in the top byte.
  std::vector<DWORD> pixels;
};

HRESULT ReadPpm(const std::string& file, ImageRecord& record) {
  record.decodePixels = TRUE;
  return ReadPpmFile(record, reinterpret_cast<const BYTE*>(file.data()),
                     static_cast<UINT>(file.size()));
}

TEST(PpmReader, ReadsTextAndBinaryPixmaps) {
  // Binary strings pass explicit lengths because they contain zero bytes. With a maximum of 15,
  // samples scale by 255/15: 15 becomes 0xFF, 8 becomes 0x88 (136) and 0 stays 0. With a maximum
  // of 1, a blue sample of 2 becomes 510 = 0x1FE, and its carry lands in green.
  const PpmCase cases[] = {
      {"binary", std::string("P6 2 1 255\n\xFF\0\0\0\xFF\0", 17), S_OK, {0xFFFF0000, 0xFF00FF00}},
      {"binary, carriage return and line feed",
       std::string("P6 1 1 255\r\n\x01\x02\x03", 15),
       S_OK,
       {0xFF010203}},
      {"binary, maximum 15", std::string("P6 1 1 15 \x0F\x08\x00", 13), S_OK, {0xFFFF8800}},
      {"text, maximum 15", "P3 1 1 15 15 8 0", S_OK, {0xFFFF8800}},
      {"comment between fields", "P3 1\n# a comment\n1 255 1 2 3", S_OK, {0xFF010203}},
      {"extra numbers after the last pixel", "P3 1 1 255 1 2 3 4 5", S_OK, {0xFF010203}},
      {"sample above the maximum spills upwards", "P3 1 1 1 0 0 2", S_OK, {0xFF0001FE}},
  };
  for (const PpmCase& c : cases) {
    ImageRecord record;
    ASSERT_EQ(ReadPpm(c.file, record), c.result) << c.name;
    EXPECT_EQ(record.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(record.rowPitch, 4 * record.width);
    ASSERT_EQ(record.width * record.height, c.pixels.size()) << c.name;
    const DWORD* pixels = reinterpret_cast<const DWORD*>(record.pixels);
    for (std::size_t i = 0; i < c.pixels.size(); ++i) EXPECT_EQ(pixels[i], c.pixels[i]) << c.name;
  }
}

TEST(PpmReader, RefusesMalformedPixmaps) {
  // 65536 x 16384 x 4 bytes is 2^32, which overflows 32 bits. 16385 x 16384 x 4 is 1,073,807,360,
  // which fits in 32 bits but exceeds 1 GiB (1,073,741,824), so it gives E_OUTOFMEMORY.
  const PpmCase cases[] = {
      {"grey map", "P5 1 1 255\n\x01", E_FAIL, {}},
      {"magic only", "P6", E_FAIL, {}},
      {"zero width", "P3 0 1 255 1 2 3", E_FAIL, {}},
      {"zero maximum", "P3 1 1 0 1 2 3", E_FAIL, {}},
      {"letter in a number", "P3 1 1 25x 1 2 3", E_FAIL, {}},
      {"binary maximum 65535", std::string("P6 1 1 65535\n\0\0\0\0\0\0", 19), E_FAIL, {}},
      {"text sample missing", "P3 1 1 255 1 2", E_FAIL, {}},
      {"binary byte missing", std::string("P6 1 1 255\n\x01\x02", 13), E_FAIL, {}},
      {"number beyond 32 bits", "P3 4294967296 1 255 1 2 3", E_FAIL, {}},
      {"size beyond 32 bits", "P3 65536 16384 255 1 2 3", E_FAIL, {}},
      {"picture above 1 GiB", "P6 16385 16384 255\n", E_OUTOFMEMORY, {}},
      {"header ends in a comment", "P3 1 1 # no maximum", E_FAIL, {}},
  };
  for (const PpmCase& c : cases) {
    ImageRecord record;
    EXPECT_EQ(ReadPpm(c.file, record), c.result) << c.name;
  }
}

}  // namespace
