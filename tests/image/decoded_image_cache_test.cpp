// A file loaded again reuses the image decoded the last time: the textures and
// descriptions are those of a fresh decode, and a file that changed, or
// another file, is decoded anew.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "image/decoded_image_cache.h"
#include "include/texture_from_image_file.h"
#include "tests/d3d/device_fixture.h"
#include "tests/image/image_fixtures.h"

namespace {

constexpr UINT OwnSize = 0xFFFFFFFE;
constexpr D3DCOLOR Magenta = 0xFFFF00FF;

// A 24-bit BMP of a gradient with one magenta pixel; `shift` varies its colours.
std::vector<std::uint8_t> GradientBmp(int width, int height, int shift) {
  BitmapHeader header;
  header.width = width;
  header.height = -height;
  const int rowBytes = (width * 3 + 3) & ~3;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[static_cast<std::size_t>(y) * rowBytes + x * 3];
      p[0] = static_cast<std::uint8_t>(x * 7 + shift);
      p[1] = static_cast<std::uint8_t>(y * 5 + shift);
      p[2] = static_cast<std::uint8_t>(x ^ y);
    }
  }
  pixels[0] = 0xFF, pixels[1] = 0x00, pixels[2] = 0xFF;
  return BmpFile(header, pixels);
}

// An 8-bit BMP whose palette holds a magenta entry: its record's format is
// changed while a texture is made, and must come back as decoded.
std::vector<std::uint8_t> KeyedPaletteBmp() {
  BitmapHeader header;
  header.width = 4;
  header.height = 1;
  header.bitCount = 8;
  std::vector<std::uint8_t> data;
  for (int i = 0; i < 256; ++i) {
    data.insert(data.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  }
  data[5 * 4 + 0] = 0xFF, data[5 * 4 + 1] = 0x00, data[5 * 4 + 2] = 0xFF;
  data.insert(data.end(), {0, 1, 5, 255});
  return BmpFile(header, data);
}

// Rows of the pitch a level spans: block formats keep four rows in one.
UINT PitchRows(const D3DSURFACE_DESC& level) {
  const bool blocks = level.Format == D3DFMT_DXT1 || level.Format == D3DFMT_DXT2 ||
                      level.Format == D3DFMT_DXT3 || level.Format == D3DFMT_DXT4 ||
                      level.Format == D3DFMT_DXT5;
  return blocks ? (level.Height + 3) / 4 : level.Height;
}

struct Loaded {
  HRESULT result = E_FAIL;
  ImageInfo info = {};
  D3DSURFACE_DESC level = {};
  std::vector<BYTE> texels;
};

class DecodedImageReuse : public DeviceTest {
 protected:
  void TearDown() override {
    TakeDecodedImage(FileIdentity{});  // releases what a test left behind
    DeviceTest::TearDown();
  }

  static std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = testing::TempDir() + "decoded_image_reuse_" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The viewer's load, with everything it yields read back.
  Loaded Load(const std::string& path) {
    Loaded loaded;
    IDirect3DTexture9* texture = nullptr;
    loaded.result =
        TextureFromImageFile(device, path.c_str(), OwnSize, OwnSize, 1, 0, D3DFMT_UNKNOWN,
                             D3DPOOL_MANAGED, 1, 1, Magenta, &loaded.info, nullptr, &texture);
    if (texture == nullptr) return loaded;
    texture->GetLevelDesc(0, &loaded.level);
    D3DLOCKED_RECT locked = {};
    if (texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      const auto* bits = static_cast<const BYTE*>(locked.pBits);
      loaded.texels.assign(bits, bits + std::size_t{PitchRows(loaded.level)} * locked.Pitch);
      texture->UnlockRect(0);
    }
    texture->Release();
    return loaded;
  }

  static void ExpectSame(const Loaded& a, const Loaded& b) {
    EXPECT_EQ(a.result, D3D_OK);
    EXPECT_EQ(b.result, D3D_OK);
    EXPECT_EQ(std::memcmp(&a.info, &b.info, sizeof(ImageInfo)), 0);
    EXPECT_EQ(a.level.Format, b.level.Format);
    EXPECT_EQ(a.level.Width, b.level.Width);
    EXPECT_FALSE(a.texels.empty());
    EXPECT_EQ(a.texels, b.texels);
  }
};

TEST_F(DecodedImageReuse, ASecondLoadYieldsWhatTheFirstDid) {
  const std::string files[] = {
      LUMAGRID_CORPUS_DIR "/jpeg/hopper.jpg",
      LUMAGRID_SOURCE_DIR "/data/flower.png",
      // Its levels stay in the file's bytes, which must then stay too.
      LUMAGRID_CORPUS_DIR "/dds/dxt5-argb-8bbp-interpolatedalpha_MipMaps-1.dds",
      WriteFile("palette.bmp", KeyedPaletteBmp()),
      WriteFile("gradient.bmp", GradientBmp(37, 23, 0)),
  };
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const Loaded first = Load(path);
    const Loaded second = Load(path);
    ExpectSame(first, second);
    ExpectSame(first, Load(path));  // and a third, decoded again
  }
}

TEST_F(DecodedImageReuse, AChangedOrAnotherFileIsDecodedAgain) {
  const std::string path = WriteFile("changing.bmp", GradientBmp(16, 8, 0));
  const Loaded before = Load(path);
  // Same size, other pixels, a later write time.
  WriteFile("changing.bmp", GradientBmp(16, 8, 50));
  struct timespec times[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  const Loaded after = Load(path);
  ASSERT_EQ(after.result, D3D_OK);
  EXPECT_NE(before.texels, after.texels);

  const std::string other = WriteFile("other.bmp", GradientBmp(16, 8, 9));
  const Loaded first = Load(path);
  const Loaded between = Load(other);
  EXPECT_NE(between.texels, first.texels);
  ExpectSame(first, Load(path));
}

TEST(DecodedImageCache, HandsTheKeptImageOverOnceAndOnlyForItsFile) {
  const FileIdentity identity = {1, 2, 3, 0, 100, 5, 6};
  FileIdentity changed = identity;
  changed.writeTimeLow = 7;
  auto image = std::make_unique<DecodedImage>();
  image->identity = identity;
  DecodedImage* kept = image.get();
  KeepDecodedImage(std::move(image));
  EXPECT_EQ(TakeDecodedImage(identity).get(), kept);
  EXPECT_EQ(TakeDecodedImage(identity), nullptr) << "taken once";

  image = std::make_unique<DecodedImage>();
  image->identity = identity;
  KeepDecodedImage(std::move(image));
  EXPECT_EQ(TakeDecodedImage(changed), nullptr) << "another version of the file";
  EXPECT_EQ(TakeDecodedImage(identity), nullptr) << "released by the load of another";
}

}  // namespace
