#include "image/jpeg_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "image/load_image_record.h"
#include "include/result_codes.h"
#include "tests/image/record_pixels.h"

namespace {

const std::string Corpus = LUMAGRID_CORPUS_DIR;

HRESULT ReadJpeg(const std::vector<std::uint8_t>& file, ImageRecord& record) {
  record.decodePixels = TRUE;
  return ReadJpegFile(record, file.data(), static_cast<UINT>(file.size()));
}

TEST(JpegReader, ColourBecomesX8R8G8B8WithAZeroTopByte) {
  ImageRecord record;
  ASSERT_EQ(ReadJpeg(ReadFileBytes(Corpus + "/jpeg/hopper.jpg"), record), S_OK);
  EXPECT_EQ(record.format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(record.rowPitch, 4 * record.width);
  bool allZero = true, anyColour = false;
  for (UINT i = 0; i < record.width * record.height; ++i) {
    const BYTE* pixel = record.pixels + 4 * i;
    allZero = allZero && pixel[3] == 0;
    anyColour = anyColour || pixel[0] != pixel[2];
  }
  EXPECT_TRUE(allZero);
  EXPECT_TRUE(anyColour);
}

TEST(JpegReader, GreyBecomesL8WithoutPadding) {
  ImageRecord record;
  ASSERT_EQ(ReadJpeg(ReadFileBytes(Corpus + "/jpeg/hopper_gray.jpg"), record), S_OK);
  EXPECT_EQ(record.format, D3DFMT_L8);
  EXPECT_EQ(record.rowPitch, record.width);
}

TEST(JpegReader, CmykIsRefusedByTheWholeChain) {
  const auto file = ReadFileBytes(Corpus + "/jpeg/pil_sample_cmyk.jpg");
  ImageRecord record;
  EXPECT_EQ(ReadJpeg(file, record), E_FAIL);
  ImageRecord chained;
  EXPECT_EQ(LoadImageRecord(chained, file.data(), static_cast<UINT>(file.size()), nullptr, TRUE),
            ResultBadSource);
}

// A file cut inside its scan data ends its picture at the cut: the rows after
// it repeat the last colour instead of anything read again from the file.
TEST(JpegReader, TruncatedFileEndsItsPictureAtTheCut) {
  auto file = ReadFileBytes(Corpus + "/jpeg/flower.jpg");
  file.resize(file.size() / 3);
  ImageRecord record;
  ASSERT_EQ(ReadJpeg(file, record), S_OK);
  const BYTE* lastRow = record.pixels + std::size_t{record.height - 1} * record.rowPitch;
  for (UINT x = 1; x < record.width; ++x) {
    ASSERT_EQ(std::memcmp(lastRow + 4 * x, lastRow, 4), 0) << x;
  }
  file.resize(100);  // inside the headers
  ImageRecord header;
  EXPECT_EQ(ReadJpeg(file, header), E_FAIL);
}

TEST(JpegReader, EnormousDimensionsFailBeforeAnyAllocation) {
  auto file = ReadFileBytes(Corpus + "/jpeg/hopper.jpg");
  // The start-of-frame segment: FF C0, length, precision, height, width.
  for (std::size_t i = 0; i + 8 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      file[i + 5] = file[i + 6] = file[i + 7] = file[i + 8] = 0xFF;
      break;
    }
  }
  ImageRecord record;
  const HRESULT result = ReadJpeg(file, record);
  EXPECT_TRUE(result == E_FAIL || result == E_OUTOFMEMORY);
  EXPECT_EQ(record.pixels, nullptr);
}

}  // namespace
