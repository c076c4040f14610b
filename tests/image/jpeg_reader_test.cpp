#include "image/jpeg_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/load_image_record.h"
#include "include/result_codes.h"
#include "include/testing/mmx_available_testing.h"
#include "platform/testing/registry_testing.h"
#include "tests/image/record_pixels.h"

namespace {

const std::string Corpus = LUMAGRID_CORPUS_DIR;

HRESULT ReadJpeg(const std::vector<std::uint8_t>& file, ImageRecord& record) {
  record.decodePixels = TRUE;
  return ReadJpegFile(record, file.data(), static_cast<UINT>(file.size()));
}

// A photo-like picture (gradients, edges and noise) as a quality-90 4:2:0
// JPEG, with a restart marker every `restartRows` rows of blocks (0: none).
std::vector<std::uint8_t> EncodePhotoLike(JDIMENSION width, JDIMENSION height, int restartRows) {
  jpeg_compress_struct encoder;
  jpeg_error_mgr errors;
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&encoder, &bytes, &size);
  encoder.image_width = width;
  encoder.image_height = height;
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  jpeg_set_defaults(&encoder);
  jpeg_set_quality(&encoder, 90, TRUE);
  encoder.restart_in_rows = restartRows;
  jpeg_start_compress(&encoder, TRUE);
  std::vector<JSAMPLE> row(std::size_t{width} * 3);
  std::uint32_t noise = 1;
  while (encoder.next_scanline < height) {
    const JDIMENSION y = encoder.next_scanline;
    for (JDIMENSION x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const bool edge = (x / 97 + y / 61) % 2 == 0;
      row[3 * x] = static_cast<JSAMPLE>((x * 255 / width + (noise >> 28)) & 0xFF);
      row[3 * x + 1] = static_cast<JSAMPLE>(edge ? 200 - y % 50 : 40 + (noise >> 26));
      row[3 * x + 2] = static_cast<JSAMPLE>((y * 255 / height) ^ (edge ? 0x55 : 0));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&encoder, rows, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  std::vector<std::uint8_t> file(bytes, bytes + size);
  std::free(bytes);
  return file;
}

// The library's own decode in one pass, as the reader lays colour out:
// blue, green, red and a zero byte.
std::vector<std::uint8_t> DecodeInOnePass(const std::vector<std::uint8_t>& file) {
  jpeg_decompress_struct decoder;
  jpeg_error_mgr errors;
  decoder.err = jpeg_std_error(&errors);
  errors.emit_message = [](j_common_ptr, int) {};
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, file.data(), file.size());
  jpeg_read_header(&decoder, TRUE);
  decoder.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&decoder);
  const std::size_t pitch = std::size_t{decoder.output_width} * 4;
  std::vector<std::uint8_t> pixels(pitch * decoder.output_height);
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW rows[1] = {pixels.data() + pitch * decoder.output_scanline};
    jpeg_read_scanlines(&decoder, rows, 1);
  }
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
  return pixels;
}

// Large pictures decode on two threads, the second starting part way down
// by skipping rows: every byte is the single decode's, whatever the row of
// the split falls on (a height that is no multiple of the block rows,
// restart markers, a file cut short).
TEST(JpegReader, PictureDecodedOnTwoThreadsIsTheOnePassPicture) {
  struct Case {
    const char* name;
    int restartRows;
    bool truncated;
  };
  const Case cases[] = {{"plain", 0, false}, {"restart markers", 2, false}, {"cut short", 0, true}};
  for (const Case& c : cases) {
    auto file = EncodePhotoLike(2600, 1701, c.restartRows);
    if (c.truncated) file.resize(file.size() * 9 / 10);
    ImageRecord record;
    ASSERT_EQ(ReadJpeg(file, record), S_OK) << c.name;
    const std::vector<std::uint8_t> expected = DecodeInOnePass(file);
    ASSERT_EQ(std::size_t{record.rowPitch} * record.height, expected.size()) << c.name;
    EXPECT_EQ(std::memcmp(record.pixels, expected.data(), expected.size()), 0) << c.name;
  }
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

// Without MMX the fast integer transform is used; its pixels differ slightly
// from the library default's.
TEST(JpegReader, DisabledMmxSelectsTheFastTransform) {
  const auto file = ReadFileBytes(Corpus + "/jpeg/flower.jpg");
  ImageRecord standard;
  ASSERT_EQ(ReadJpeg(file, standard), S_OK);
  SetRegistryDword(HKEY_LOCAL_MACHINE, "Software\\Direct3D", "DisableMMX", 1);
  ResetMmxAvailable();
  ImageRecord fast;
  const HRESULT result = ReadJpeg(file, fast);
  ResetRegistry();
  ResetMmxAvailable();
  ASSERT_EQ(result, S_OK);
  const std::size_t bytes = std::size_t{standard.rowPitch} * standard.height;
  EXPECT_NE(std::memcmp(standard.pixels, fast.pixels, bytes), 0);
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
