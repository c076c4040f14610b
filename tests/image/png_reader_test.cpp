/*
 * Tests the PNG reader on files from the corpus png directory. It checks the format chosen for
 * each colour type and bit depth, the byte order and filler of RGB pixels, grey widening, palette
 * transparency, gamma handling, and refusal of damaged files. Some files are edited in memory, by
 * removing or inserting a gAMA chunk or by rewriting IHDR, and each edit recomputes the chunk CRC
 * with zlib's crc32.
 */
#include "image/png_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "image/load_image_record.h"
#include "pixel/format_table.h"
#include "tests/image/record_pixels.h"

namespace {

const std::string Suite = std::string(LUMAGRID_CORPUS_DIR) + "/png/";

HRESULT ReadPng(const std::vector<std::uint8_t>& file, ImageRecord& record) {
  record.decodePixels = TRUE;
  return ReadPngFile(record, file.data(), static_cast<UINT>(file.size()));
}

struct FormatCase {
  const char* file;
  D3DFORMAT format;
  D3DFORMAT publicFormat;
};

TEST(PngReader, ColourTypeAndDepthChooseTheFormat) {
  // format is the record's own format and publicFormat is what info reports. They differ only for
  // the private 16-bit formats, which are reported as 8-bit ones: for example basn2c16 is
  // PrivateR16G16B16 inside and R8G8B8 outside.
  const FormatCase cases[] = {
      {"basn0g02.png", D3DFMT_L8, D3DFMT_L8},
      {"basn0g16.png", D3DFMT_L16, D3DFMT_L16},
      {"tbbn0g04.png", D3DFMT_A8L8, D3DFMT_A8L8},
      {"basn2c08.png", D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8},
      {"tbrn2c08.png", D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
      {"basn2c16.png", PrivateR16G16B16, D3DFMT_R8G8B8},
      {"tbbn2c16.png", D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16},
      {"basn3p04.png", D3DFMT_P8, D3DFMT_P8},
      {"basn4a08.png", D3DFMT_A8L8, D3DFMT_A8L8},
      {"basn4a16.png", PrivateA16L16, D3DFMT_A8L8},
      {"basn6a08.png", D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
      {"basn6a16.png", D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16},
  };
  for (const FormatCase& c : cases) {
    const auto file = ReadFileBytes(Suite + c.file);
    ImageRecord record;
    ImageInfo info;
    ASSERT_EQ(LoadImageRecord(record, file.data(), static_cast<UINT>(file.size()), &info, TRUE),
              S_OK)
        << c.file;
    EXPECT_EQ(info.fileKind, ImageFileKind::Png) << c.file;
    EXPECT_EQ(record.format, c.format) << c.file;
    EXPECT_EQ(info.format, c.publicFormat) << c.file;
  }
}

TEST(PngReader, RgbPixelsAreBlueGreenRedAndAnOpaqueFiller) {
  ImageRecord record;
  ASSERT_EQ(ReadPng(ReadFileBytes(Suite + "basn2c08.png"), record), S_OK);
  RgbaPicture expected;
  ASSERT_TRUE(ReadPngAsRgba(Suite + "basn2c08.png", &expected));
  const BYTE* pixel = record.pixels + 5 * 4;
  // The record stores blue first, while the libpng decode stores red first.
  EXPECT_EQ(pixel[0], expected.pixels[5 * 4 + 2]);
  EXPECT_EQ(pixel[1], expected.pixels[5 * 4 + 1]);
  EXPECT_EQ(pixel[2], expected.pixels[5 * 4 + 0]);
  EXPECT_EQ(pixel[3], 255);
}

// The file without its gAMA chunk (gamma 1.0), so no gamma correction applies.
std::vector<std::uint8_t> WithoutGamma(std::vector<std::uint8_t> file) {
  // Scanning starts at 12, the type field of the first chunk after the 8-byte signature and its
  // 4-byte length, so i - 4 is the chunk's length field.
  for (std::size_t i = 12; i + 4 <= file.size(); ++i) {
    if (std::memcmp(&file[i], "gAMA", 4) == 0) {
      const auto start = file.begin() + static_cast<std::ptrdiff_t>(i - 4);
      file.erase(start, start + 16);  // length, type, 4 data bytes, CRC
      break;
    }
  }
  return file;
}

TEST(PngReader, TwoBitGreyWidensToFullRange) {
  ImageRecord record;
  ASSERT_EQ(ReadPng(WithoutGamma(ReadFileBytes(Suite + "basn0g02.png")), record), S_OK);
  bool seen[256] = {};
  for (UINT y = 0; y < record.height; ++y) {
    for (UINT x = 0; x < record.width; ++x) seen[record.pixels[y * record.rowPitch + x]] = true;
  }
  // The two-bit levels 0..3 scale to 0, 85, 170 and 255, which are the only multiples of 85 in
  // range.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(seen[v], v % 85 == 0) << v;
}

TEST(PngReader, PaletteCarriesTransparencyAndOpaqueWhiteBeyondItsEntries) {
  // An 8-bit palette of fewer than 256 colours with a tRNS chunk.
  ImageRecord record;
  ASSERT_EQ(ReadPng(ReadFileBytes(Suite + "tbbn3p08.png"), record), S_OK);
  ASSERT_TRUE(record.ownsPalette);
  int transparent = 0;
  // All 256 entries are read, so the palette is expected to hold 256 four-byte entries whose
  // fourth byte is alpha.
  for (int i = 0; i < 256; ++i) transparent += record.palette[4 * i + 3] == 0;
  EXPECT_GT(transparent, 0);
  const BYTE white[4] = {255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(record.palette + 4 * 255, white, 4), 0);
}

TEST(PngReader, GammaNearTheDisplayInverseLeavesSamplesAlone) {
  // basn0g08 holds every grey level once; its gAMA chunk says 1.0.
  auto file = WithoutGamma(ReadFileBytes(Suite + "basn0g08.png"));
  ImageRecord plain;
  ASSERT_EQ(ReadPng(file, plain), S_OK);
  // Put back a gAMA chunk of 1/2.2 (45455) after the header chunk.
  const std::uint8_t chunk[12] = {0, 0, 0, 4, 'g', 'A', 'M', 'A', 0, 0, 0xB1, 0x8F};
  // The first 33 bytes are the 8-byte signature and the IHDR chunk (4 length, 4 type, 13 data and
  // 4 CRC bytes), so the new chunk lands right after IHDR.
  std::vector<std::uint8_t> withGamma(file.begin(), file.begin() + 33);
  withGamma.insert(withGamma.end(), chunk, chunk + 12);
  // The CRC covers the type and the data, 8 bytes from chunk + 4, and is stored big-endian.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, chunk + 4, 8));
  for (int i = 0; i < 4; ++i) withGamma.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
  withGamma.insert(withGamma.end(), file.begin() + 33, file.end());
  ImageRecord corrected;
  ASSERT_EQ(ReadPng(withGamma, corrected), S_OK);
  for (UINT y = 0; y < plain.height; ++y) {
    for (UINT x = 0; x < plain.width; ++x) {
      const std::size_t i = y * plain.rowPitch + x;
      // A gamma near the display's inverse may still round a sample by one level, hence the
      // tolerance of 1.
      ASSERT_NEAR(corrected.pixels[i], plain.pixels[i], 1) << x << "," << y;
    }
  }
}

TEST(PngReader, RefusesCorruptTruncatedAndEnormousFiles) {
  for (const char* name : {"xcsn0g01.png", "xd0n2c08.png", "xhdn0g08.png", "xs1n0g01.png"}) {
    ImageRecord record;
    EXPECT_EQ(ReadPng(ReadFileBytes(Suite + name), record), E_FAIL) << name;
  }
  auto file = ReadFileBytes(Suite + "basn6a08.png");
  auto truncated = file;
  // With the last 40 bytes cut off the file is incomplete, and the reader must fail instead of
  // returning part of the picture.
  truncated.resize(file.size() - 40);
  ImageRecord shortRecord;
  EXPECT_EQ(ReadPng(truncated, shortRecord), E_FAIL);
  // IHDR width and height at bytes 16 and 20; the chunk's CRC must match.
  auto huge = file;
  // Bytes 16..23 become 00 00 FF FF twice, which makes the width and the height 65535 each, about
  // 17 GB as 4-byte pixels.
  for (int i = 16; i < 24; ++i) huge[i] = (i % 4 < 2) ? 0x00 : 0xFF;
  // The IHDR CRC spans the type and the 13 data bytes, 17 bytes from offset 12, and is stored at
  // offset 29.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, huge.data() + 12, 17));
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  ImageRecord hugeRecord;
  const HRESULT result = ReadPng(huge, hugeRecord);
  EXPECT_TRUE(result == E_FAIL || result == E_OUTOFMEMORY);
  EXPECT_EQ(hugeRecord.pixels, nullptr);
}

}  // namespace
