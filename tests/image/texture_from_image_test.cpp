// Textures made from image bytes and files: size, format and palette choice,
// the colour key, staging, mip levels, and errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "image/mapped_file.h"
#include "include/result_codes.h"
#include "include/texture_from_image_file.h"
#include "tests/d3d/device_fixture.h"
#include "tests/image/image_fixtures.h"

namespace {

// Passed as width and height, this keeps the image's exact size (300 x 200 in the first test).
// Passing 0xFFFFFFFF or 0 instead rounds each side up to a power of two.
constexpr UINT OwnSize = 0xFFFFFFFE;
// Opaque magenta in ARGB. DiagonalBmp and the palette tests store this colour so that it can be
// keyed.
constexpr D3DCOLOR Magenta = 0xFFFF00FF;

// A 24-bit BMP whose pixel (x, y) is magenta where x == y, else (x, y, 7).
std::vector<std::uint8_t> DiagonalBmp(int width, int height) {
  BitmapHeader header;
  header.width = width;
  header.height = -height;  // top row first
  // BMP rows are padded to a multiple of four bytes: a width of 6 gives 18 bytes, which rounds up
  // to 20.
  const int rowBytes = (width * 3 + 3) & ~3;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each pixel is stored as blue, green, red. Off the diagonal, red is x and green is y, both
      // cut to a byte.
      std::uint8_t* p = &pixels[static_cast<std::size_t>(y) * rowBytes + x * 3];
      if (x == y) {
        p[0] = 0xFF, p[1] = 0x00, p[2] = 0xFF;
      } else {
        p[0] = 7, p[1] = static_cast<std::uint8_t>(y), p[2] = static_cast<std::uint8_t>(x);
      }
    }
  }
  return BmpFile(header, pixels);
}

// An 8-bit 4 x 1 BMP with the given 256-entry table (blue, green, red, 0) and
// pixel indices 0, 1, 5, 255.
std::vector<std::uint8_t> PaletteBmp(const std::vector<std::uint8_t>& table) {
  BitmapHeader header;
  header.width = 4;
  header.height = 1;
  header.bitCount = 8;
  // The 1024-byte table comes first. It is followed by the single row of four one-byte indices,
  // which needs no padding.
  std::vector<std::uint8_t> data = table;
  data.insert(data.end(), {0, 1, 5, 255});
  return BmpFile(header, data);
}

// Entry i is grey i in blue, green, red order with a zero fourth byte, so index n reads back as
// grey n.
std::vector<std::uint8_t> GreyTable() {
  std::vector<std::uint8_t> table;
  for (int i = 0; i < 256; ++i)
    table.insert(table.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  return table;
}

class TextureFromImage : public DeviceTest {
 protected:
  // Loads the bytes with the given size, levels, format, pool, filter and colour key into the
  // fixture's texture, which TearDown releases. When palette is given, it receives the texture's
  // palette.
  HRESULT Load(const std::vector<std::uint8_t>& bytes, UINT width, UINT height, UINT levels,
               D3DFORMAT format, D3DPOOL pool, DWORD filter, D3DCOLOR key,
               PALETTEENTRY* palette = nullptr, DWORD usage = 0) {
    return TextureFromImageBytes(device, bytes.data(), static_cast<UINT>(bytes.size()), width,
                                 height, levels, usage, format, pool, filter, 0xFFFFFFFF, key,
                                 nullptr, palette, &texture);
  }

  D3DSURFACE_DESC LevelDesc(UINT level) {
    D3DSURFACE_DESC description = {};
    EXPECT_EQ(texture->GetLevelDesc(level, &description), D3D_OK);
    return description;
  }

  // The 32-bit texel (x, y) of a level of a lockable texture.
  DWORD Texel(UINT level, UINT x, UINT y) {
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD value = 0;
    // The row offset uses the locked Pitch, which can be larger than width x 4. Reading four bytes
    // assumes a 32-bit format.
    std::memcpy(&value, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    texture->UnlockRect(level);
    return value;
  }

  // Tests that load more than once release and null the texture themselves, so this releases only
  // the last one.
  void TearDown() override {
    if (texture != nullptr) texture->Release();
    DeviceTest::TearDown();
  }

  IDirect3DTexture9* texture = nullptr;
};

TEST_F(TextureFromImage, ViewerArgumentsKeyMagentaInAFormatWithAlpha) {
  ASSERT_EQ(
      Load(DiagonalBmp(300, 200), OwnSize, OwnSize, 1, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, Magenta),
      D3D_OK);
  EXPECT_EQ(texture->GetLevelCount(), 1u);
  const D3DSURFACE_DESC level = LevelDesc(0);
  EXPECT_EQ(level.Width, 300u);
  EXPECT_EQ(level.Height, 200u);
  // The key needs alpha, so an unknown format becomes A8R8G8B8.
  EXPECT_EQ(level.Format, D3DFMT_A8R8G8B8);
  // (17, 17) lies on the diagonal, so the magenta key turns it into transparent black.
  EXPECT_EQ(Texel(0, 17, 17), 0u);
  EXPECT_EQ(Texel(0, 299, 199), 0xFF2BC707u);  // x 299 = 0x2B in a byte, y 199 = 0xC7
  EXPECT_EQ(Texel(0, 5, 3), 0xFF050307u);
}

TEST_F(TextureFromImage, RoundsToPowersOfTwoAndScalesTheImageIn) {
  ASSERT_EQ(Load(DiagonalBmp(300, 200), 0xFFFFFFFF, 0, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                 0xFFFFFFFF, 0),
            D3D_OK);
  // 300 rounds up to 512 and 200 rounds up to 256.
  EXPECT_EQ(LevelDesc(0).Width, 512u);
  EXPECT_EQ(LevelDesc(0).Height, 256u);
  // Scaled, not padded: the bottom-right corner holds picture, not black.
  EXPECT_NE(Texel(0, 511, 255) & 0x00FFFFFF, 0u);
}

TEST_F(TextureFromImage, PaletteImagesFindTheirFormat) {
  std::vector<std::uint8_t> keyed = GreyTable();
  keyed[5 * 4 + 0] = 0xFF, keyed[5 * 4 + 1] = 0x00, keyed[5 * 4 + 2] = 0xFF;  // entry 5 magenta
  struct Case {
    const char* name;
    std::vector<std::uint8_t> table;
    D3DCOLOR key;
    D3DFORMAT format;
  };
  // A grey palette with no matching key becomes L8. A keyed entry needs alpha, so that case
  // becomes A8R8G8B8. A coloured palette with no key takes X8R8G8B8.
  const Case cases[] = {
      {"grey ramp", GreyTable(), 0, D3DFMT_L8},
      {"grey ramp, key matches nothing", GreyTable(), Magenta, D3DFMT_L8},
      {"magenta entry keyed", keyed, Magenta, D3DFMT_A8R8G8B8},
      {"magenta entry, no key", keyed, 0, D3DFMT_X8R8G8B8},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(
        Load(PaletteBmp(c.table), OwnSize, OwnSize, 1, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, c.key),
        D3D_OK)
        << c.name;
    EXPECT_EQ(LevelDesc(0).Format, c.format) << c.name;
    if (c.format == D3DFMT_A8R8G8B8) {
      // Index 1 is grey 1, fully opaque.
      EXPECT_EQ(Texel(0, 1, 0), 0xFF010101u) << c.name;
      EXPECT_EQ(Texel(0, 2, 0), 0u) << c.name << ": index 5 is transparent black";
    }
    // Released here so that the next case loads into a null pointer and TearDown does not release
    // this texture twice.
    texture->Release();
    texture = nullptr;
  }
}

TEST_F(TextureFromImage, PalettePlaceKeepsThePaletteInTheScratchPool) {
  std::vector<std::uint8_t> table = GreyTable();
  table[5 * 4 + 0] = 0xFF, table[5 * 4 + 1] = 0x00, table[5 * 4 + 2] = 0xFF;
  PALETTEENTRY palette[256] = {};
  ASSERT_EQ(Load(PaletteBmp(table), OwnSize, OwnSize, 1, D3DFMT_UNKNOWN, D3DPOOL_SCRATCH, 1,
                 Magenta, palette),
            D3D_OK);
  // In the scratch pool the paletted format stays P8, and the key is applied to the palette handed
  // back through palette.
  EXPECT_EQ(LevelDesc(0).Format, D3DFMT_P8);
  // Keyed entry 5 becomes transparent black, while entry 6 keeps grey 6 with full alpha.
  EXPECT_EQ(palette[5].peFlags, 0);
  EXPECT_EQ(palette[5].peRed, 0);
  EXPECT_EQ(palette[6].peRed, 6);
  EXPECT_EQ(palette[6].peFlags, 0xFF);
}

TEST_F(TextureFromImage, DefaultPoolIsFilledThroughSystemMemory) {
  // Counts the device's live objects so the check below shows that the staging copy was released.
  const ULONG before = DeviceLiveObjectCount(device);
  ASSERT_EQ(
      Load(DiagonalBmp(8, 8), OwnSize, OwnSize, 1, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, 1, Magenta),
      D3D_OK);
  EXPECT_EQ(LevelDesc(0).Pool, D3DPOOL_DEFAULT);
  // The system-memory copy is gone once the texture is handed over.
  texture->Release();
  texture = nullptr;
  EXPECT_EQ(DeviceLiveObjectCount(device), before);
}

TEST_F(TextureFromImage, MakesMissingLevelsFromTheFilesSmallestLevel) {
  DdsHeaderFields header;
  header.width = 8;
  header.height = 8;
  header.levels = 3;
  // The payload holds three 32-bit levels, 8 x 8, 4 x 4 and 2 x 2, which is 64 + 16 + 4 texels.
  std::vector<std::uint8_t> file = DdsFile(header, (64 + 16 + 4) * 4);
  // Level 2 starts after the first 128 bytes and the 80 texels of levels 0 and 1: 128 + 320 = 448.
  const std::size_t level2 = 128 + (64 + 16) * 4;
  const std::uint8_t greys[4] = {0, 40, 80, 120};
  for (int i = 0; i < 4; ++i) {
    // Only the three colour bytes of each texel are set. The four greys fill the 2 x 2 level in
    // row order.
    for (int c = 0; c < 3; ++c) file[level2 + i * 4 + c] = greys[i];
  }
  // Passing 0 levels asks for a full chain, so the 8 x 8 file gains a fourth level of 1 x 1.
  ASSERT_EQ(Load(file, OwnSize, OwnSize, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0xFFFFFFFF, 0),
            D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 4u);
  // (1, 1) is the fourth texel, grey 120 = 0x78. Level 3 averages 0, 40, 80 and 120 to 60 = 0x3C.
  EXPECT_EQ(Texel(2, 1, 1) & 0xFFFFFF, 0x787878u) << "level 2 from the file";
  EXPECT_EQ(Texel(3, 0, 0) & 0xFFFFFF, 0x3C3C3Cu) << "level 3, the box average of level 2";
}

TEST_F(TextureFromImage, RefusesBadArgumentsAndUnreadableBytes) {
  const std::vector<std::uint8_t> bmp = DiagonalBmp(4, 4);
  const auto load = [&](IDirect3DDevice9* d, const void* bytes, UINT count,
                        IDirect3DTexture9** out) {
    return TextureFromImageBytes(d, bytes, count, OwnSize, OwnSize, 1, 0, D3DFMT_UNKNOWN,
                                 D3DPOOL_MANAGED, 1, 1, 0, nullptr, nullptr, out);
  };
  // Each null or zero argument is refused before any bytes are read. The short count of 4 in this
  // call does not matter because the device is null.
  EXPECT_EQ(load(nullptr, bmp.data(), 4, &texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(load(device, nullptr, 4, &texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(load(device, bmp.data(), 0, &texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(load(device, bmp.data(), static_cast<UINT>(bmp.size()), nullptr), D3DERR_INVALIDCALL);
  const std::uint8_t oneByte = 'B';
  // A single byte is a valid call, but it holds no readable image.
  EXPECT_EQ(load(device, &oneByte, 1, &texture), ResultBadSource);
  std::vector<std::uint8_t> claimsMore = bmp;
  claimsMore[2] = 0xFF;  // a stored file size beyond the bytes
  EXPECT_EQ(load(device, claimsMore.data(), static_cast<UINT>(claimsMore.size()), &texture),
            ResultBadSource);
  // None of the failed calls leaves a texture behind.
  EXPECT_EQ(texture, nullptr);
}

class TextureFromFile : public TextureFromImage {
 protected:
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // path is returned.
  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  HRESULT LoadFile(const char* path) {
    return TextureFromImageFile(device, path, OwnSize, OwnSize, 1, 0, D3DFMT_UNKNOWN,
                                D3DPOOL_MANAGED, 1, 1, Magenta, nullptr, nullptr, &texture);
  }
};

TEST_F(TextureFromFile, MapsTheFileAndReportsWhatFails) {
  // A BMP saved under a .jpg name still loads.
  EXPECT_EQ(LoadFile(WriteFile("lumagrid_diagonal.jpg", DiagonalBmp(6, 5)).c_str()), D3D_OK)
      << "read by content, not by name";
  EXPECT_EQ(LevelDesc(0).Width, 6u);
  texture->Release();
  texture = nullptr;
  // An empty file is refused like a zero byte count. A missing file is reported as a bad source,
  // and a null path as an invalid call.
  EXPECT_EQ(LoadFile(WriteFile("lumagrid_empty.bmp", {}).c_str()), D3DERR_INVALIDCALL);
  EXPECT_EQ(LoadFile((testing::TempDir() + "lumagrid_missing.bmp").c_str()), ResultBadSource);
  EXPECT_EQ(LoadFile(nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture, nullptr);
}

TEST(MappedFile, OpensClosesAndLeavesFailuresForClose) {
  MappedFile file;
  // The mapped view starts with the PPM magic P6.
  EXPECT_EQ(file.Open(LUMAGRID_CORPUS_DIR "/ppm/hopper.ppm"), S_OK);
  ASSERT_NE(file.view, nullptr);
  EXPECT_EQ(std::memcmp(file.view, "P6", 2), 0);
  EXPECT_GT(file.size, 0u);
  file.Close();
  EXPECT_EQ(file.view, nullptr);
  EXPECT_EQ(file.size, 0u);
  EXPECT_EQ(file.file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(file.mapping, INVALID_HANDLE_VALUE);
  // Opening a directory fails, but Close must still be called, and it leaves the file handle
  // invalid.
  EXPECT_EQ(file.Open(LUMAGRID_CORPUS_DIR), ResultBadSource) << "a directory";
  file.Close();
  EXPECT_EQ(file.file, INVALID_HANDLE_VALUE);
}

}  // namespace
