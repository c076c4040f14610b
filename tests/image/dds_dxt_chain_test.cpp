// DDS files holding DXT blocks, read and copied into surfaces of other formats (DXT ones
// included): each result, read back, shows the file's reference picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "image/load_image_record.h"
#include "pixel/create_pixel_codec.h"
#include "pixel/surface_fill.h"
#include "tests/d3d/device_fixture.h"
#include "tests/image/record_pixels.h"

namespace {

namespace fs = std::filesystem;

// Reads a locked surface back through its own codec, as 8-bit RGBA.
RgbaPicture ReadBack(const D3DLOCKED_RECT& locked, D3DFORMAT format, UINT width, UINT height) {
  PixelBox box{};
  box.data = static_cast<BYTE*>(locked.pBits);
  box.format = format;
  box.rowPitch = static_cast<UINT>(locked.Pitch);
  box.extent = box.box = {0, 0, width, height, 0, 1};
  std::unique_ptr<PixelCodec> codec = CreatePixelCodec(box);
  RgbaPicture picture{width, height, std::vector<std::uint8_t>(size_t(width) * height * 4)};
  std::vector<FloatColor> row(width);
  for (UINT y = 0; y < height; ++y) {
    codec->DecodeRow(y, 0, row.data());
    for (UINT x = 0; x < width; ++x) {
      const float channels[4] = {row[x].r, row[x].g, row[x].b, row[x].a};
      for (int c = 0; c < 4; ++c) {
        picture.pixels[(size_t(y) * width + x) * 4 + c] =
            static_cast<std::uint8_t>(channels[c] * 255.0f + 0.5f);
      }
    }
  }
  return picture;
}

double RootMeanSquare(const RgbaPicture& a, const RgbaPicture& b, bool compareAlpha) {
  double sum = 0;
  size_t count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    if (i % 4 == 3 && !compareAlpha) continue;
    const double d = double(a.pixels[i]) - b.pixels[i];
    sum += d * d;
    ++count;
  }
  return std::sqrt(sum / count);
}

class DdsDxtChainTest : public DeviceTest {};

TEST_F(DdsDxtChainTest, BlocksFromFilesReachEveryKindOfSurface) {
  const fs::path corpus = fs::path(LUMAGRID_CORPUS_DIR) / "dds";
  struct Destination {
    D3DFORMAT format;
    bool hasAlpha;
    unsigned maxDifference;  // against the reference, any channel
    double maxRms;
  };
  // The reference pictures come from another decoder, which rounds block colours its own
  // way; 5- and 4-bit channels and compressing again add their own error. Blocks compressed
  // again in their own format come back as they were.
  const Destination destinations[] = {
      {D3DFMT_A8R8G8B8, true, 2, 1.0},  {D3DFMT_R5G6B5, false, 8, 2.0},
      {D3DFMT_A4R4G4B4, true, 12, 5.0}, {D3DFMT_DXT1, false, 40, 4.0},
      {D3DFMT_DXT3, true, 40, 4.0},     {D3DFMT_DXT5, true, 40, 4.0},
  };
  for (const char* name :
       {"dxt1-rgb-4bbp-noalpha_MipMaps-1", "dxt3-argb-8bbp-explicitalpha_MipMaps-1",
        "dxt5-argb-8bbp-interpolatedalpha_MipMaps-1"}) {
    const std::vector<std::uint8_t> bytes =
        ReadFileBytes((corpus / (std::string(name) + ".dds")).string());
    ImageRecord record;
    ImageInfo info{};
    ASSERT_EQ(LoadImageRecord(record, bytes.data(), static_cast<UINT>(bytes.size()), &info, TRUE),
              S_OK)
        << name;
    RgbaPicture expected;
    ASSERT_TRUE(ReadPngAsRgba((corpus / (std::string(name) + ".png")).string(), &expected)) << name;
    ASSERT_EQ(expected.width, record.width);
    ASSERT_EQ(expected.height, record.height);
    const RECT source{0, 0, LONG(record.width), LONG(record.height)};
    for (const Destination& destination : destinations) {
      // One bit of alpha turns translucent pixels into transparent black.
      if (destination.format == D3DFMT_DXT1 && record.format != D3DFMT_DXT1) continue;
      IDirect3DTexture9* texture =
          MakeTexture(record.width, record.height, 1, 0, destination.format, D3DPOOL_SCRATCH);
      ASSERT_NE(texture, nullptr);
      IDirect3DSurface9* surface = nullptr;
      ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
      EXPECT_EQ(FillSurfaceFromMemory(surface, nullptr, nullptr, record.pixels, record.format,
                                      record.rowPitch, nullptr, &source, ScaleNone, 0),
                S_OK)
          << name << " to " << destination.format;
      surface->Release();
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      const RgbaPicture result = ReadBack(locked, destination.format, record.width, record.height);
      texture->UnlockRect(0);
      texture->Release();
      EXPECT_LE(MaxChannelDifference(result, expected, destination.hasAlpha),
                destination.maxDifference)
          << name << " to " << destination.format;
      EXPECT_LE(RootMeanSquare(result, expected, destination.hasAlpha), destination.maxRms)
          << name << " to " << destination.format;
      if (destination.format == record.format) {
        EXPECT_LE(MaxChannelDifference(result, expected, true), 2u) << name;
      }
    }
  }
}

}  // namespace
