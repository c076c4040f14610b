/*
 * Tests LoadImageRecord's argument checks, its choice of reader by file content, and the ImageInfo
 * and per-level regions it fills, using BMP, headerless bitmap and DDS files built in memory.
 */
#include "image/load_image_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "include/result_codes.h"
#include "tests/image/image_fixtures.h"

namespace {

HRESULT Load(const std::vector<std::uint8_t>& file, ImageRecord& record, ImageInfo* info,
             BOOL decode = TRUE) {
  return LoadImageRecord(record, file.data(), static_cast<UINT>(file.size()), info, decode);
}

TEST(LoadImageRecord, RefusesNoBytesAndFilesNoReaderTakes) {
  ImageRecord record;
  ImageInfo info;
  const BYTE byte = 'x';
  // A null pointer or a zero length is an invalid call, while a single byte that no reader accepts
  // is a bad source.
  EXPECT_EQ(LoadImageRecord(record, nullptr, 10, &info, TRUE), D3DERR_INVALIDCALL);
  EXPECT_EQ(LoadImageRecord(record, &byte, 0, &info, TRUE), D3DERR_INVALIDCALL);
  EXPECT_EQ(LoadImageRecord(record, &byte, 1, &info, TRUE), ResultBadSource);
  EXPECT_EQ(record.pixels, nullptr);
}

TEST(LoadImageRecord, NeitherInfoNorPixelsReadsNothing) {
  ImageRecord record;
  const BYTE garbage[3] = {1, 2, 3};
  // With no info to fill and decoding off, the call succeeds without examining the bytes, so even
  // garbage passes and the format stays unknown.
  EXPECT_EQ(LoadImageRecord(record, garbage, 3, nullptr, FALSE), S_OK);
  EXPECT_EQ(record.format, D3DFMT_UNKNOWN);
}

TEST(LoadImageRecord, FillsInfoAndRegions) {
  DdsHeaderFields header;
  header.width = 8;
  header.height = 4;
  header.levels = 3;
  header.caps2 = 0xFC00;
  ImageRecord record;
  ImageInfo info;
  // Each face stores 8x4, 4x2 and 2x1 levels of 4-byte pixels, so 128 + 32 + 8 bytes, times the
  // six faces that caps2 0xFC00 is expected to produce.
  ASSERT_EQ(Load(DdsFile(header, 6 * (128 + 32 + 8)), record, &info), S_OK);
  EXPECT_EQ(info.width, 8u);
  EXPECT_EQ(info.height, 4u);
  EXPECT_EQ(info.depth, 1u);
  EXPECT_EQ(info.levelCount, 3u);
  EXPECT_EQ(info.format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(info.resourceType, D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(info.fileKind, ImageFileKind::Dds);
  // Every level of every face must cover its full width and height from origin 0, with a depth of
  // 1.
  for (const ImageRecord* face = &record; face != nullptr; face = face->nextFace) {
    for (const ImageRecord* level = face; level != nullptr; level = level->nextLevel) {
      EXPECT_EQ(level->region.Right, level->width);
      EXPECT_EQ(level->region.Bottom, level->height);
      EXPECT_EQ(level->region.Back, 1u);
      EXPECT_EQ(level->region.Left + level->region.Top + level->region.Front, 0u);
    }
  }
}

TEST(LoadImageRecord, ReadersAreTriedInTheirFixedOrder) {
  // A bitmap file is read as BMP. With a stored size beyond its bytes the BMP
  // reader refuses it, and starting with "BM" it is no headerless bitmap either.
  BitmapHeader header;
  // The default header describes one 24-bit pixel, whose 3 bytes are padded to a 4-byte row.
  auto bmp = BmpFile(header, {1, 2, 3, 0});
  ImageRecord record;
  ImageInfo info;
  ASSERT_EQ(Load(bmp, record, &info), S_OK);
  EXPECT_EQ(info.fileKind, ImageFileKind::Bmp);
  // Byte 2 is the first byte of the stored file size, just after "BM".
  bmp[2] += 1;
  ImageRecord refused;
  EXPECT_EQ(Load(bmp, refused, &info), ResultBadSource);

  // A headerless bitmap is taken by the last reader only.
  const std::vector<std::uint8_t> dib = [] {
    BitmapHeader small;
    // An information header followed by the padded pixel row, with no 14-byte file header in
    // front.
    auto bytes = DibHeaderBytes(small).Get();
    bytes.insert(bytes.end(), {1, 2, 3, 0});
    return bytes;
  }();
  ImageRecord dibRecord;
  ASSERT_EQ(Load(dib, dibRecord, &info), S_OK);
  EXPECT_EQ(info.fileKind, ImageFileKind::Dib);
}

TEST(LoadImageRecord, InfoWithoutDecodingLeavesPixelsUnread) {
  BitmapHeader header;
  header.width = 2;
  header.height = 2;
  // A 2x2 picture at 24 bits has 6-byte rows padded to 8, so 16 bytes in all.
  const auto bmp = BmpFile(header, std::vector<std::uint8_t>(16, 0));
  ImageRecord record;
  ImageInfo info;
  ASSERT_EQ(Load(bmp, record, &info, FALSE), S_OK);
  EXPECT_EQ(record.pixels, nullptr);
  EXPECT_EQ(info.format, D3DFMT_R8G8B8);
  EXPECT_EQ(info.levelCount, 1u);
}

}  // namespace
