// The exact bytes the DXT encoders write, held as hashes over varied inputs: photo-like
// pictures through the row codec, blocks of many kinds through the block encoders, and
// corpus pictures filled into DXT textures. Any change to a single output bit fails here;
// a deliberate change of the encoder's output must record the new hashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/dxt_bench_pictures.h"
#include "include/texture_from_image_file.h"
#include "pixel/create_pixel_codec.h"
#include "pixel/dxt_block.h"
#include "tests/d3d/device_fixture.h"

namespace {

constexpr D3DFORMAT kFormats[5] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
constexpr DxtBlockEncoder kEncoders[5] = {EncodeDxt1Blocks, EncodeDxt2Blocks, EncodeDxt3Blocks,
                                          EncodeDxt4Blocks, EncodeDxt5Blocks};

// One hash per format, DXT1 to DXT5.
using FormatHashes = std::array<uint64_t, 5>;

UINT BlockBytes(D3DFORMAT format) {
  return format == D3DFMT_DXT1 ? 8 : 16;
}

// 64-bit FNV-1a, continued from h.
uint64_t Hash(const uint8_t* bytes, size_t count, uint64_t h = 0xCBF29CE484222325u) {
  for (size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 0x100000001B3u;
  return h;
}

// A row-major picture of width x height compressed through the row codec, row by row.
uint64_t HashThroughCodec(D3DFORMAT format, const std::vector<FloatColor>& rows, UINT width,
                          UINT height) {
  const UINT rowPitch = (width + 3) / 4 * BlockBytes(format);
  std::vector<BYTE> surface(size_t(rowPitch) * ((height + 3) / 4));
  PixelBox box{};
  box.data = surface.data();
  box.format = format;
  box.rowPitch = rowPitch;
  box.slicePitch = static_cast<UINT>(surface.size());
  box.extent = box.box = {0, 0, width, height, 0, 1};
  {
    std::unique_ptr<PixelCodec> codec = CreatePixelCodec(box);
    std::vector<FloatColor> row(width);
    for (UINT y = 0; y < height; ++y) {
      std::copy_n(&rows[size_t(y) * width], width, row.data());
      codec->EncodeRow(y, 0, row.data());
    }
  }
  return Hash(surface.data(), surface.size());
}

std::vector<FloatColor> FloatPicture(const std::vector<uint8_t>& rgba) {
  std::vector<FloatColor> colors(rgba.size() / 4);
  for (size_t i = 0; i < colors.size(); ++i) {
    const uint8_t* c = &rgba[4 * i];
    colors[i] = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
  }
  return colors;
}

// The photo with a smooth alpha, 260 pixels square. Its top 260 x 257 pixels are 65 x 65
// blocks, enough for the codec to share its rows with the helper thread; the last row of
// blocks is partial.
std::vector<FloatColor> SmoothAlphaPicture() {
  return FloatPicture(dxt_bench::SmoothAlphaPicture(260));
}
constexpr FormatHashes kSmoothAlphaHashes = {0x298BFA0B447B2ECA, 0x112E07A76EAE1728,
                                             0xF1DEEC8EF10E2AE5, 0x30E26A854B714722,
                                             0xA1496F6527C9E623};

TEST(DxtEncodeHash, PhotoLikePicturesThroughTheRowCodec) {
  const std::vector<FloatColor> photo = FloatPicture(dxt_bench::PhotoPicture(128));
  const std::vector<FloatColor> smoothAlpha = SmoothAlphaPicture();
  const FormatHashes photoHashes = {0x03A93473329C7987, 0xEAEE32AF6387D6F7, 0xEAEE32AF6387D6F7,
                                    0x690701B906366213, 0x690701B906366213};
  for (int f = 0; f < 5; ++f) {
    EXPECT_EQ(HashThroughCodec(kFormats[f], photo, 128, 128), photoHashes[f]) << "DXT" << f + 1;
    EXPECT_EQ(HashThroughCodec(kFormats[f], smoothAlpha, 260, 257), kSmoothAlphaHashes[f])
        << "DXT" << f + 1;
  }
}

TEST(DxtEncodeHash, CopiesOnSeveralThreadsAtOnce) {
  // One of them at a time has the helper thread; the others compress alone.
  const std::vector<FloatColor> smoothAlpha = SmoothAlphaPicture();
  constexpr int kCopies = 4, kRounds = 4;
  uint64_t hashes[kCopies][kRounds] = {};
  std::thread copies[kCopies];
  for (int c = 0; c < kCopies; ++c) {
    copies[c] = std::thread([&, c] {
      for (uint64_t& h : hashes[c]) h = HashThroughCodec(D3DFMT_DXT1, smoothAlpha, 260, 257);
    });
  }
  for (std::thread& copy : copies) copy.join();
  for (const auto& copy : hashes) {
    for (uint64_t h : copy) EXPECT_EQ(h, kSmoothAlphaHashes[0]);
  }
}

// Repeatable uniform values in [0, 1) from the standard generator's exact sequence.
struct Uniform {
  std::mt19937 generator;
  float operator()() { return static_cast<float>(generator() >> 8) * (1.0f / 16777216.0f); }
};

// Block kinds: each fills texel i of a block whose base colour is given.
using TexelMaker = FloatColor (*)(Uniform& u, const FloatColor& base, int i);

FloatColor RandomTexel(Uniform& u, const FloatColor&, int) {
  return {u(), u(), u(), u()};
}
FloatColor FlatTexel(Uniform&, const FloatColor& base, int) {
  return base;
}
FloatColor NearlyFlatTexel(Uniform& u, const FloatColor& base, int) {
  return {base.r + 0.02f * u(), base.g + 0.02f * u(), base.b + 0.02f * u(), base.a};
}
FloatColor SomeTransparentTexel(Uniform& u, const FloatColor&, int) {
  return {u(), u(), u(), u() < 0.3f ? 0.2f : 1.0f};
}
FloatColor AlphaRampTexel(Uniform&, const FloatColor& base, int i) {
  return {base.r, base.g, base.b, (static_cast<float>(i) + 6.0f * base.a) / 22.0f};
}
FloatColor ExtremeTexel(Uniform& u, const FloatColor&, int) {
  return {u() < 0.5f ? 0.0f : 1.0f, u() < 0.5f ? 0.0f : 1.0f, u(), u() < 0.5f ? 0.0f : 1.0f};
}
FloatColor OutOfRangeTexel(Uniform& u, const FloatColor&, int) {
  return {1.4f * u() - 0.2f, 1.4f * u() - 0.2f, 1.4f * u() - 0.2f, 1.4f * u() - 0.2f};
}
FloatColor NotANumberTexel(Uniform& u, const FloatColor&, int i) {
  const float v = u();
  return {i % 5 == 0 ? NAN : v, i % 7 == 0 ? INFINITY : u(), u(), i % 6 == 0 ? NAN : u()};
}

std::vector<FloatColor> MakeBlocks(TexelMaker make, int count, uint32_t seed) {
  Uniform u{std::mt19937(seed)};
  std::vector<FloatColor> texels(16 * size_t(count));
  for (int b = 0; b < count; ++b) {
    const FloatColor base = {u(), u(), u(), u()};
    for (int i = 0; i < 16; ++i) texels[16 * size_t(b) + i] = make(u, base, i);
  }
  return texels;
}

// Encodes the blocks in calls of `group` blocks (the last call takes the rest).
uint64_t HashThroughBlockEncoder(D3DFORMAT format, DxtBlockEncoder encode,
                                 const std::vector<FloatColor>& texels, int group) {
  const size_t count = texels.size() / 16;
  std::vector<uint8_t> blocks(count * BlockBytes(format));
  for (size_t b = 0; b < count; b += group) {
    const int n = static_cast<int>(std::min<size_t>(group, count - b));
    encode(&texels[16 * b], n, &blocks[b * BlockBytes(format)]);
  }
  return Hash(blocks.data(), blocks.size());
}

TEST(DxtEncodeHash, BlocksOfEveryKindThroughTheBlockEncoders) {
  struct Case {
    const char* name;
    TexelMaker make;
    FormatHashes hashes;
  };
  const Case cases[] = {
      {"random",
       RandomTexel,
       {0x4250F6C458CFEE8B, 0x4C9A895302642682, 0xCA41087FA2ABF24E, 0xE805837FF7E731B8,
        0x7832B120A0DCF0A8}},
      {"flat",
       FlatTexel,
       {0xDC431E4C35472395, 0xDA32FE8734BC06E0, 0xD295A9024F5E905D, 0x39C015166E1072CD,
        0x98FEE29C81889CA4}},
      {"nearly flat",
       NearlyFlatTexel,
       {0x6CEDB43CFB898EAF, 0x741D524A6F6E6BC2, 0x4146F407059030FC, 0x6CE91A56BBEEF5BC,
        0x4C8E3E4657945AAA}},
      {"some transparent",
       SomeTransparentTexel,
       {0x1A7212C669AD9661, 0xE4A3ECA46B192D8D, 0x739DB4B7AA9238D1, 0xF12FCAA52BC0B56C,
        0xCF595B7022098240}},
      {"alpha ramp",
       AlphaRampTexel,
       {0x674F92CB2607F449, 0x975BA055A7032636, 0xBB2B27E7034F07B7, 0x104BFF82E6B0010A,
        0x2F5534CED564DF57}},
      {"extremes",
       ExtremeTexel,
       {0x1A9E8942DE3BD16F, 0x8BE5C5CE6FD71E1C, 0xD4C45BF5EC8C56D8, 0x1EF1237770315B93,
        0x941EE29E4573B053}},
      {"out of range",
       OutOfRangeTexel,
       {0x443565907BF5C2A8, 0x8D18376E04D2D924, 0xB540033067791251, 0x5CF1BD976796B5F6,
        0x5FC6677F7244BD1F}},
      {"not a number",
       NotANumberTexel,
       {0x65981064AFE6D68F, 0x41A6A1D3ACE13B65, 0xE64085B597FF3505, 0xF80F9E9E8E2807D8,
        0x50182FEA4781FAF0}},
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    const std::vector<FloatColor> texels = MakeBlocks(c.make, 301, seed++);
    for (int f = 0; f < 5; ++f) {
      // Calls of 13 blocks end in a partial group; one call of all of them splits by itself.
      const uint64_t h = HashThroughBlockEncoder(kFormats[f], kEncoders[f], texels, 13);
      EXPECT_EQ(h, c.hashes[f]) << c.name << " DXT" << f + 1;
      EXPECT_EQ(HashThroughBlockEncoder(kFormats[f], kEncoders[f], texels, 301), h)
          << c.name << " DXT" << f + 1;
    }
  }
}

class DxtEncodeHashOfFiles : public DeviceTest {
 protected:
  // The file loaded into a one-level scratch texture of the format, with the default
  // filter and an opaque black colour key.
  uint64_t HashLoaded(const std::string& path, D3DFORMAT format) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(TextureFromImageFile(device, path.c_str(), 0, 0, 1, 0, format, D3DPOOL_SCRATCH,
                                   0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, nullptr, nullptr, &texture),
              D3D_OK);
    if (texture == nullptr) return 0;
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT locked{};
    uint64_t h = Hash(nullptr, 0);
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
      const auto* bits = static_cast<const uint8_t*>(locked.pBits);
      for (UINT by = 0; by < (desc.Height + 3) / 4; ++by) {
        h = Hash(bits + size_t(by) * locked.Pitch, (desc.Width + 3) / 4 * BlockBytes(format), h);
      }
      texture->UnlockRect(0);
    }
    texture->Release();
    return h;
  }
};

TEST_F(DxtEncodeHashOfFiles, CorpusPicturesFilledIntoDxtTextures) {
  struct Case {
    const char* file;
    FormatHashes hashes;
  };
  const Case cases[] = {
      {"jpeg/hopper.jpg",
       {0x63D28020CED9CB4C, 0x37EAD2A944D7891C, 0x37EAD2A944D7891C, 0xDBC1B57C63B77C44,
        0xDBC1B57C63B77C44}},
      {"png/basn6a08.png",
       {0x360C6D289CECC23D, 0xC3055A72D511F2A9, 0x8F1E607C11A83881, 0x797EF33205B21181,
        0x3ADC377D0CE13E71}},
      {"tga/200x32_rgba_tl_raw.tga",
       {0xD24D0095D6B10B21, 0x34AC896D78F94461, 0x5DAC279465B1383D, 0x44D32F612B67D5E7,
        0xAE421821ECF4250B}},
  };
  for (const Case& c : cases) {
    for (int f = 0; f < 5; ++f) {
      EXPECT_EQ(HashLoaded(std::string(LUMAGRID_CORPUS_DIR) + "/" + c.file, kFormats[f]),
                c.hashes[f])
          << c.file << " DXT" << f + 1;
    }
  }
}

}  // namespace
