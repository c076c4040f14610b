/*
 * Tests the software pipeline's texel decoding and sampling without a device. FindTexelFetch
 * returns a decoder for a format, or null, and the decoder writes one texel as four floats in r,
 * g, b, a order. SampleTexture reads a TextureView through a SamplerSetup for a span of u and v
 * coordinates and writes one row per channel. The tests cover each format family, the addressing
 * modes, linear and mip filtering, an exact match between row-wise blending and a per-texel
 * reference, and a null texture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "d3d/d3d9_states.h"

#include "d3d/soft/pipeline/texel_fetch.h"
#include "d3d/soft/pipeline/texture_sampler.h"

namespace {

using namespace d3dsoft;

// One decoder case: the raw bytes of the texel at x 0, y 0 (or its whole block) and the r, g, b, a
// it must decode to.
struct FetchCase {
  D3DFORMAT format;
  std::vector<std::uint8_t> bytes;  // the texel at (0, 0), or its block
  float expected[4];
};

TEST(TexelFetch, DecodesEachFormatFamily) {
  const float third = 1.0f / 3.0f;
  // For A8R8G8B8, the bytes 0x40, 0x80, 0xFF, 0x00 are blue, green, red and alpha in memory,
  // giving r 1, g 128/255, b 64/255 and a 0. Channels a format lacks read as 1, as the G16R16,
  // R16F and R32F cases show.
  const std::vector<FetchCase> cases = {
      {D3DFMT_A8R8G8B8, {0x40, 0x80, 0xFF, 0x00}, {1.0f, 128 / 255.0f, 64 / 255.0f, 0.0f}},
      {D3DFMT_X8R8G8B8, {0x40, 0x80, 0xFF, 0x00}, {1.0f, 128 / 255.0f, 64 / 255.0f, 1.0f}},
      {D3DFMT_R5G6B5, {0xE0, 0x07}, {0.0f, 1.0f, 0.0f, 1.0f}},
      {D3DFMT_A1R5G5B5, {0x1F, 0x80}, {0.0f, 0.0f, 1.0f, 1.0f}},
      {D3DFMT_A4R4G4B4, {0x0F, 0x50}, {0.0f, 0.0f, 1.0f, 5 / 15.0f}},
      {D3DFMT_A8, {0x80}, {0.0f, 0.0f, 0.0f, 128 / 255.0f}},
      {D3DFMT_L8, {0x33}, {0.2f, 0.2f, 0.2f, 1.0f}},
      {D3DFMT_A8L8, {0x33, 0xFF}, {0.2f, 0.2f, 0.2f, 1.0f}},
      {D3DFMT_A2R10G10B10, {0xFF, 0x03, 0x00, 0xC0}, {0.0f, 0.0f, 1.0f, 1.0f}},
      {D3DFMT_G16R16, {0xFF, 0xFF, 0x00, 0x00}, {1.0f, 0.0f, 1.0f, 1.0f}},
      {D3DFMT_V8U8, {0x7F, 0x81}, {1.0f, -1.0f, 1.0f, 1.0f}},
      {D3DFMT_R16F, {0x00, 0x3C}, {1.0f, 1.0f, 1.0f, 1.0f}},
      {D3DFMT_A16B16G16R16F,
       {0x00, 0x38, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3C},
       {0.5f, -2.0f, 0.0f, 1.0f}},
      {D3DFMT_R32F, {0x00, 0x00, 0x40, 0x40}, {3.0f, 1.0f, 1.0f, 1.0f}},
      // DXT1: c0 = white, c1 = black, texel 0 uses index 2 (two thirds white).
      {D3DFMT_DXT1,
       {0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
       {2 * third, 2 * third, 2 * third, 1.0f}},
      // DXT1 with c0 <= c1: index 3 is transparent black.
      {D3DFMT_DXT1, {0x00, 0x00, 0xFF, 0xFF, 0x03, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
      // DXT5: alpha endpoints 255 and 0, index 1 selects 0; colour c0 red.
      {D3DFMT_DXT5,
       {0xFF, 0x00, 0x01, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0},
       {1.0f, 0.0f, 0.0f, 0.0f}},
      {D3DFMT_YUY2, {235, 128, 235, 128}, {1.0f, 1.0f, 1.0f, 1.0f}},
      // Texel 0's luma is the second byte, the chroma neutral.
      {D3DFMT_UYVY, {128, 235, 128, 16}, {1.0f, 1.0f, 1.0f, 1.0f}},
      // Words 0xFF80 and 0x0040: green 0x80 low, red 0xFF high; blue 0x00.
      {D3DFMT_R8G8_B8G8, {0x80, 0xFF, 0x40, 0x00}, {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {D3DFMT_Q8W8V8U8, {0x7F, 0x00, 0x81, 0x7F}, {1.0f, 0.0f, -1.0f, 1.0f}},
      // U 15, V -16, luminance 0: the luminance reads into b.
      {D3DFMT_L6V5U5, {0x0F, 0x02}, {1.0f, -1.0f, 0.0f, 1.0f}},
      // U 511, V 0, W -511, alpha 1 of 3: the alpha reads into a.
      {D3DFMT_A2W10V10U10, {0xFF, 0x01, 0x10, 0x60}, {1.0f, 0.0f, -1.0f, third}},
  };
  for (const FetchCase& c : cases) {
    const TexelFetch fetch = FindTexelFetch(c.format);
    ASSERT_NE(fetch, nullptr) << c.format;
    std::vector<std::uint8_t> bytes = c.bytes;
    // Padding to 16 bytes gives every decoder a full buffer, including the 16-byte DXT5 block;
    // pitch 16 and texel (0, 0) are passed.
    bytes.resize(16);
    float out[4] = {};
    fetch(bytes.data(), 16, 0, 0, out);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], c.expected[k], 1e-5f) << c.format << " " << k;
  }
  // Palettized and depth formats have no decoder, so the lookup returns null.
  EXPECT_EQ(FindTexelFetch(D3DFMT_P8), nullptr);
  EXPECT_EQ(FindTexelFetch(D3DFMT_D24S8), nullptr);
}

// A 4 x 1 texture of L8 texels 0, 1/3, 2/3 and 1 (as 0, 85, 170, 255).
class SamplerTest : public ::testing::Test {
 protected:
  // The level entry lists data, pitch 4, width 4 and height 1. texels_ is declared before texture_
  // and is already initialised when this body runs.
  SamplerTest() {
    texture_.format = D3DFMT_L8;
    texture_.fetch = FindTexelFetch(D3DFMT_L8);
    texture_.levelCount = 1;
    texture_.levels[0] = {texels_, 4, 4, 1};
  }

  // Takes one sample at v 0.5 with a null derivative pointer and returns channel r times 3. This
  // maps the texel values 0, 1/3, 2/3 and 1 to indices 0 to 3.
  float SampleAt(float u) {
    float out[4][1];
    float* rows[4] = {out[0], out[1], out[2], out[3]};
    const float v = 0.5f;
    SampleTexture(&texture_, sampler_, &u, &v, 1, 0.0f, nullptr, rows);
    return out[0][0] * 3.0f;  // texel index for the point samples
  }

  std::uint8_t texels_[4] = {0, 85, 170, 255};
  TextureView texture_;
  SamplerSetup sampler_;
};

TEST_F(SamplerTest, AddressingModesFoldCoordinates) {
  struct Case {
    DWORD mode;
    float u;
    float texel;  // -1: the border colour (0)
  };
  // With 4 texels, u picks texel floor(u × 4) after folding. WRAP takes 1.125 to 0.125 (texel 0)
  // and -0.125 to 0.875 (texel 3), and MIRROR takes 1.875 to 0.125 (texel 0). MIRRORONCE turns
  // -0.375 into 0.375 (texel 1) and sends -3.0 to the last texel. 1e30 has no fractional part and
  // wraps to texel 0, and NaN lands on texel 0.
  const Case cases[] = {
      {D3DTADDRESS_WRAP, 1.125f, 0},        {D3DTADDRESS_WRAP, -0.125f, 3},
      {D3DTADDRESS_MIRROR, 1.125f, 3},      {D3DTADDRESS_MIRROR, -0.125f, 0},
      {D3DTADDRESS_MIRROR, 1.875f, 0},      {D3DTADDRESS_CLAMP, 7.0f, 3},
      {D3DTADDRESS_CLAMP, -7.0f, 0},        {D3DTADDRESS_BORDER, 1.125f, -1},
      {D3DTADDRESS_MIRRORONCE, -0.375f, 1}, {D3DTADDRESS_MIRRORONCE, -3.0f, 3},
      {D3DTADDRESS_WRAP, 1e30f, 0},         {D3DTADDRESS_CLAMP, std::nanf(""), 0},
  };
  for (const Case& c : cases) {
    sampler_.addressU = c.mode;
    const float expected = c.texel < 0 ? 0.0f : c.texel;
    EXPECT_NEAR(SampleAt(c.u), expected, 1e-5f) << c.mode << " at " << c.u;
  }
}

TEST_F(SamplerTest, LinearFilterWeighsNeighbours) {
  // Linear filtering reads x = u × 4 - 0.5. u 0.375 gives x 1.0, exactly texel 1, and u 0.5 gives
  // x 1.5, half of texels 1 and 2. u 0 gives x -0.5, whose left neighbour clamps to texel 0 under
  // CLAMP or wraps to texel 3 under WRAP, giving (3 + 0) / 2 = 1.5.
  sampler_.magFilter = sampler_.minFilter = D3DTEXF_LINEAR;
  sampler_.addressU = D3DTADDRESS_CLAMP;
  EXPECT_NEAR(SampleAt(0.375f), 1.0f, 1e-5f);  // the centre of texel 1
  EXPECT_NEAR(SampleAt(0.5f), 1.5f, 1e-5f);    // between texels 1 and 2
  EXPECT_NEAR(SampleAt(0.0f), 0.0f, 1e-5f);    // clamped at the edge
  sampler_.addressU = D3DTADDRESS_WRAP;
  EXPECT_NEAR(SampleAt(0.0f), 1.5f, 1e-5f);  // between texels 3 and 0
}

TEST(TextureSampler, MipFilterChoosesTheLevelOfTheFootprint) {
  // Level 0: 4 x 4 of 0; level 1: 2 x 2 of 255; level 2: 1 x 1 of 128.
  std::uint8_t level0[16] = {};
  std::uint8_t level1[4] = {255, 255, 255, 255};
  std::uint8_t level2[1] = {128};
  TextureView texture;
  texture.format = D3DFMT_L8;
  texture.fetch = FindTexelFetch(D3DFMT_L8);
  texture.levelCount = 3;
  // Level entries list data, pitch, width and height. The levels hold 0, 1 and 128/255, so the
  // value read shows which level was used.
  texture.levels[0] = {level0, 4, 4, 4};
  texture.levels[1] = {level1, 2, 2, 2};
  texture.levels[2] = {level2, 1, 1, 1};
  SamplerSetup sampler;
  sampler.mipFilter = D3DTEXF_POINT;
  // Two samples lie step apart in u, with ddy of 0 and step, so the footprint spans step × 4
  // texels of level 0. Steps of 0.25, 0.5 and 1.0 cover one, two and four texels, which select
  // levels 0, 1 and 2.
  const auto sample = [&](float step, const SamplerSetup& s) {
    const float u[2] = {0.1f, 0.1f + step};
    const float v[2] = {0.1f, 0.1f};
    const float ddy[2] = {0.0f, step};
    float out[4][2];
    float* rows[4] = {out[0], out[1], out[2], out[3]};
    SampleTexture(&texture, s, u, v, 2, 0.0f, ddy, rows);
    return out[0][0];
  };
  EXPECT_FLOAT_EQ(sample(0.25f, sampler), 0.0f);  // one texel per pixel: level 0
  EXPECT_FLOAT_EQ(sample(0.5f, sampler), 1.0f);   // two texels per pixel: level 1
  EXPECT_NEAR(sample(1.0f, sampler), 128 / 255.0f, 1e-6f);
  sampler.mipFilter = D3DTEXF_NONE;
  // With mip filtering off, level 0 is read however large the footprint is.
  EXPECT_FLOAT_EQ(sample(1.0f, sampler), 0.0f);
  sampler.mipFilter = D3DTEXF_LINEAR;
  // A footprint of √2 texels gives level 0.5, so the linear mip filter blends level 0 (0) and
  // level 1 (1) half and half.
  EXPECT_NEAR(sample(0.25f * std::sqrt(2.0f), sampler), 0.5f, 1e-5f);
}

// The row-at-a-time blends of 32-bit textures (columns that follow each
// other, columns one aside, scattered columns, rows that differ per sample,
// spans at the edges) give the texel-by-texel bilinear blend to the bit.
TEST(TextureSampler, RowBlendsMatchTheTexelByTexelBlend) {
  constexpr int kWidth = 100, kHeight = 4, kSpan = 64;
  std::vector<std::uint32_t> texels(kWidth * kHeight);
  std::uint32_t seed = 12345;
  // A fixed linear congruential sequence fills the texels, so every run sees the same data.
  for (std::uint32_t& texel : texels) texel = seed = seed * 1664525u + 1013904223u;
  TextureView texture;
  texture.format = D3DFMT_A8R8G8B8;
  texture.fetch = FindTexelFetch(D3DFMT_A8R8G8B8);
  texture.levelCount = 1;
  texture.levels[0] = {reinterpret_cast<const std::uint8_t*>(texels.data()), kWidth * 4, kWidth,
                       kHeight};
  SamplerSetup sampler;
  sampler.magFilter = sampler.minFilter = D3DTEXF_LINEAR;
  sampler.addressU = sampler.addressV = D3DTADDRESS_CLAMP;
  // Reference channel k of texel (x, y), clamped into the texture as CLAMP addressing does. Shifts
  // 16, 8, 0 and 24 take r, g, b and a out of the A8R8G8B8 word.
  const auto channel = [&](int x, int y, int k) {
    const int shift[4] = {16, 8, 0, 24};
    const std::uint32_t texel =
        texels[std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1)];
    return static_cast<float>((texel >> shift[k]) & 0xFF) * (1.0f / 255.0f);
  };
  // Texel-by-texel bilinear reference. x = u × width - 0.5 splits into a base texel and a weight
  // clamped to 0 to 1, and the four neighbours are blended along x, then along y.
  const auto expected = [&](float u, float v, int k) {
    const float x = u * kWidth - 0.5f, y = v * kHeight - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = std::clamp(x - static_cast<float>(x0), 0.0f, 1.0f);
    const float fy = std::clamp(y - static_cast<float>(y0), 0.0f, 1.0f);
    const float a = channel(x0, y0, k), b = channel(x0 + 1, y0, k);
    const float c = channel(x0, y0 + 1, k), d = channel(x0 + 1, y0 + 1, k);
    const float top = a + (b - a) * fx;
    const float bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
  };
  struct Case {
    const char* name;
    int first;            // column of the first sample
    int (*aside)(int i);  // how far sample i lies from first + i
    float (*row)(int i);  // v of sample i, in texels
  };
  const auto betweenRows = [](int) { return 1.3f; };
  const Case cases[] = {
      {"consecutive", 10, [](int) { return 0; }, betweenRows},
      {"one aside", 10, [](int i) { return i % 5 == 1 ? -1 : (i % 7 == 3 ? 1 : 0); }, betweenRows},
      {"scattered", 10, [](int i) { return (i * 7) % 13 - i / 2; }, betweenRows},
      {"left edge", 0, [](int i) { return i % 3 == 1 ? -1 : 0; }, betweenRows},
      {"right edge", kWidth - kSpan - 1, [](int i) { return i % 3 == 1 ? 1 : 0; }, betweenRows},
      {"rows per sample", 10, [](int) { return 0; },
       [](int i) { return 0.4f + 0.05f * static_cast<float>(i % 20); }},
      {"on a row's centres", 10, [](int i) { return i % 5 == 1 ? -1 : 0; },
       [](int) { return 2.5f; }},
  };
  for (const Case& c : cases) {
    float u[kSpan], v[kSpan];
    for (int i = 0; i < kSpan; ++i) {
      const float weight = static_cast<float>(i % 9) / 8.0f;
      // Sample i lands at column first + i + aside(i) plus a weight of (i mod 9) / 8. Its x weight
      // therefore runs from 0 to 1 in eighths, and a weight of 1 reaches the next column exactly.
      u[i] = (static_cast<float>(c.first + i + c.aside(i)) + 0.5f + weight) / kWidth;
      // v = row / height puts y at row - 0.5. 1.3 gives y 0.8, between rows 0 and 1, and 2.5 gives
      // y 2.0, exactly on row 2.
      v[i] = c.row(i) / kHeight;
    }
    for (const bool readsAlpha : {true, false}) {
      float out[4][kSpan];
      float* rows[4] = {out[0], out[1], out[2], out[3]};
      SampleTexture(&texture, sampler, u, v, kSpan, 0.0f, nullptr, rows, readsAlpha);
      // When alpha is not read, only r, g and b are compared.
      for (int k = 0; k < (readsAlpha ? 4 : 3); ++k) {
        for (int i = 0; i < kSpan; ++i) {
          // Exact float equality is required here, with no tolerance.
          ASSERT_EQ(out[k][i], expected(u[i], v[i], k))
              << c.name << ", channel " << k << ", sample " << i;
        }
      }
    }
  }
}

TEST(TextureSampler, MissingTextureReadsOpaqueBlack) {
  const float u = 0.5f, v = 0.5f;
  float out[4][1];
  float* rows[4] = {out[0], out[1], out[2], out[3]};
  // A null texture yields opaque black; only r and a are checked.
  SampleTexture(nullptr, SamplerSetup{}, &u, &v, 1, 0.0f, nullptr, rows);
  EXPECT_EQ(out[0][0], 0.0f);
  EXPECT_EQ(out[3][0], 1.0f);
}

}  // namespace
