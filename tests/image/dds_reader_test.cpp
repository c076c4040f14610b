/*
 * Checks ReadDdsImage against files that DdsFile builds from a DdsHeaderFields and a count of data
 * bytes. The tests cover how the pixel-format fields choose a D3DFORMAT, block pitches, and how
 * levels and faces are chained. They also check that level chains stop at 1 x 1, where a palette
 * is placed, and that malformed headers return E_FAIL. Records are read as a tree: nextLevel walks
 * a face's mipmaps and nextFace walks the cube faces.
 */
#include "image/dds_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/image/image_fixtures.h"

namespace {

// Set in header.flags, this makes the reader return a volume texture with a depth chain.
constexpr std::uint32_t DepthFlag = 0x800000;
// Set in caps2 together with 0x200, this gives a cube map; the refusal case with 0x7C00 lacks one
// of these face bits.
constexpr std::uint32_t AllFaces = 0xFC00;

// Records can point into the passed bytes, as the palette test shows, so their pointers are only
// valid while the vector lives.
HRESULT ReadDds(const std::vector<std::uint8_t>& file, ImageRecord& record) {
  return ReadDdsImage(record, file.data(), static_cast<UINT>(file.size()));
}

struct FormatCase {
  std::uint32_t pixelFlags;
  std::uint32_t fourCC;
  std::uint32_t bitCount;
  std::uint32_t masks[4];
  D3DFORMAT format;
};

class DdsFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(DdsFormat, MatchesTheHeaderPixelFormat) {
  const FormatCase& param = GetParam();
  DdsHeaderFields header;
  header.pixelFlags = param.pixelFlags;
  header.fourCC = param.fourCC;
  header.bitCount = param.bitCount;
  std::copy(std::begin(param.masks), std::end(param.masks), header.masks);
  ImageRecord record;
  // 4 * 4 * 16 bytes plus a 1024-byte palette is enough data for the P8 case and for any case that
  // reads one level of 4 x 4 pixels at up to 16 bytes per pixel.
  ASSERT_EQ(ReadDds(DdsFile(header, 4 * 4 * 16 + 1024), record), S_OK);
  EXPECT_EQ(record.format, param.format);
}

// The L16 case has bit count 99, so a luminance mask decides before the bit count. The last case
// falls back to the bit count only because its mask matches nothing. Adding 0x1 turns X8R8G8B8
// into A8R8G8B8 but leaves the fourCC 113 case unchanged.
INSTANTIATE_TEST_SUITE_P(
    Formats, DdsFormat,
    testing::Values(FormatCase{0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, D3DFMT_A8R8G8B8},
                    FormatCase{0x40, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}, D3DFMT_X8R8G8B8},
                    FormatCase{0x40, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, D3DFMT_R8G8B8},
                    FormatCase{0x20000, 0, 99, {0xFFFF, 0, 0, 0}, D3DFMT_L16},
                    FormatCase{0x4, 113, 0, {0, 0, 0, 0}, D3DFMT_A16B16G16R16F},
                    FormatCase{0x5, 113, 0, {0, 0, 0, 0}, D3DFMT_A16B16G16R16F},
                    FormatCase{0x4, MAKEFOURCC('D', 'X', 'T', '5'), 0, {0, 0, 0, 0}, D3DFMT_DXT5},
                    FormatCase{0x20, 0, 8, {0, 0, 0, 0}, D3DFMT_P8},
                    // Luminance whose mask matches no entry: read by its bit count.
                    FormatCase{0x20000, 0, 8, {0xFF000000, 0, 0, 0}, D3DFMT_L8}),
    [](const testing::TestParamInfo<FormatCase>& info) {
      // The index keeps names unique, because two cases expect the same format.
      return "Format" + std::to_string(info.param.format) + "Case" + std::to_string(info.index);
    });

TEST(DdsReader, BlockLevelsHaveBlockPitches) {
  DdsHeaderFields header;
  header.width = 5;
  header.height = 3;
  header.levels = 2;
  header.pixelFlags = 0x4;
  header.fourCC = MAKEFOURCC('D', 'X', 'T', '1');
  ImageRecord record;
  // A 5 x 3 DXT1 image is 2 x 1 blocks of 8 bytes, so the row and slice pitch are 16. Level two, 2
  // x 1, is one block of 8 bytes and starts 16 bytes later.
  ASSERT_EQ(ReadDds(DdsFile(header, 16 + 8), record), S_OK);
  EXPECT_EQ(record.rowPitch, 16u);
  EXPECT_EQ(record.slicePitch, 16u);
  ASSERT_NE(record.nextLevel, nullptr);
  EXPECT_EQ(record.nextLevel->width, 2u);
  EXPECT_EQ(record.nextLevel->height, 1u);
  EXPECT_EQ(record.nextLevel->rowPitch, 8u);
  EXPECT_EQ(record.nextLevel->pixels, record.pixels + 16);
}

TEST(DdsReader, CubeMapHasSixFaceChains) {
  DdsHeaderFields header;
  header.levels = 3;
  header.caps2 = AllFaces | 0x200;
  header.bitCount = 32;
  ImageRecord record;
  // Each face holds three levels of 64, 16 and 4 bytes at 32 bits per pixel.
  ASSERT_EQ(ReadDds(DdsFile(header, 6 * (64 + 16 + 4)), record), S_OK);
  EXPECT_EQ(record.resourceType, D3DRTYPE_CUBETEXTURE);
  int faces = 0;
  for (const ImageRecord* face = &record; face != nullptr; face = face->nextFace, ++faces) {
    int levels = 0;
    for (const ImageRecord* level = face; level != nullptr; level = level->nextLevel) ++levels;
    EXPECT_EQ(levels, 3);
  }
  EXPECT_EQ(faces, 6);
}

TEST(DdsReader, VolumeLevelsHalveTheirDepth) {
  DdsHeaderFields header;
  header.flags = DepthFlag;
  header.width = header.height = 1;
  header.depth = 4;
  header.levels = 3;
  ImageRecord record;
  // Depths 4, 2 and 1 at four bytes per pixel need 4 * (4 + 2 + 1) = 28 bytes.
  ASSERT_EQ(ReadDds(DdsFile(header, 4 * (4 + 2 + 1)), record), S_OK);
  EXPECT_EQ(record.resourceType, D3DRTYPE_VOLUMETEXTURE);
  EXPECT_EQ(record.depth, 4u);
  EXPECT_EQ(record.nextLevel->depth, 2u);
  EXPECT_EQ(record.nextLevel->nextLevel->depth, 1u);
}

// A header may claim more levels than its size allows (0xFFFFFFFF on 1 x 1):
// only the full chain is read, so records stay few whatever the file holds.
TEST(DdsReader, LevelsStopAtOneByOne) {
  struct Case {
    std::uint32_t width, height, depthFlag, depth, levels, faces;
    int expectedLevels;
  };
  // Expected counts: 5 x 3 falls to 2 x 1 and then 1 x 1, giving 3 levels; depth 9 falls to 4, 2
  // and 1, giving 4 levels.
  const Case cases[] = {
      {1, 1, 0, 1, 0xFFFFFFFFu, 1, 1},
      {1, 1, 0, 1, 0xFFFFFFFFu, 6, 1},
      {5, 3, 0, 1, 40, 1, 3},
      {1, 1, DepthFlag, 9, 1000, 1, 4},
  };
  for (const Case& c : cases) {
    DdsHeaderFields header;
    header.width = c.width;
    header.height = c.height;
    header.flags = c.depthFlag;
    header.depth = c.depth;
    header.levels = c.levels;
    header.caps2 = c.faces == 6 ? AllFaces | 0x200 : 0;
    header.bitCount = 32;
    ImageRecord record;
    // 64 KiB covers every chain here, so only the level cap limits the count.
    ASSERT_EQ(ReadDds(DdsFile(header, 64 * 1024), record), S_OK) << c.width << "x" << c.height;
    for (const ImageRecord* face = &record; face != nullptr; face = face->nextFace) {
      int levels = 0;
      for (const ImageRecord* level = face; level != nullptr; level = level->nextLevel) ++levels;
      EXPECT_EQ(levels, c.expectedLevels) << c.width << "x" << c.height << "x" << c.depth;
    }
  }
}

TEST(DdsReader, PaletteFollowsTheHeader) {
  DdsHeaderFields header;
  header.pixelFlags = 0x20;
  header.bitCount = 8;
  header.masks[0] = header.masks[1] = header.masks[2] = 0;
  const auto file = DdsFile(header, 1024 + 16);
  ImageRecord record;
  ASSERT_EQ(ReadDds(file, record), S_OK);
  // The 1024-byte palette sits right after the 128-byte header, so pixels start at 1152. The
  // palette stays inside the file's bytes rather than being copied.
  EXPECT_EQ(record.palette, file.data() + 128);
  EXPECT_EQ(record.pixels, file.data() + 1152);
  EXPECT_FALSE(record.ownsPalette);
}

TEST(DdsReader, RefusesWhatItCannotTake) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  const auto file = [](auto change, std::size_t dataBytes) {
    DdsHeaderFields header;
    change(header);
    return DdsFile(header, dataBytes);
  };
  // DdsFile with no data gives just the header; dropping its last byte leaves 127.
  std::vector<std::uint8_t> shortFile = DdsFile({}, 0);
  shortFile.pop_back();
  const Case cases[] = {
      {"127 bytes", shortFile},
      {"pixel format size 24", file([](auto& h) { h.pixelFormatSize = 24; }, 64)},
      {"five cube faces", file([](auto& h) { h.caps2 = 0x7C00; }, 6 * 64)},
      {"unknown format", file([](auto& h) { h.bitCount = 12; }, 64)},
      {"more levels than data", file([](auto& h) { h.levels = 4; }, 64 + 16)},
      {"palette cut short", file(
                                [](auto& h) {
                                  // The comma operator sets all three fields in one statement.
                                  h.pixelFlags = 0x20, h.bitCount = 8,
                                  h.masks[0] = h.masks[1] = h.masks[2] = 0;
                                },
                                1000)},
      {"zero width", file([](auto& h) { h.width = 0; }, 64)},
      {"pitch beyond 32 bits", file([](auto& h) { h.width = 0x40000000; }, 64)},
  };
  // Each case must fail with E_FAIL. In the last case, a width of 0x40000000 at four bytes per
  // pixel gives a pitch of 2^32, which does not fit a UINT.
  for (const Case& c : cases) {
    ImageRecord record;
    EXPECT_EQ(ReadDds(c.file, record), E_FAIL) << c.name;
  }
}

}  // namespace
