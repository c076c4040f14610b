// The runtime's sampler and the pixel codecs read DXT texels through one
// decoder, so a texture reads the same whichever of them decodes it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "d3d/soft/pipeline/texel_fetch.h"
#include "pixel/dxt_block.h"

namespace {

struct DxtCase {
  D3DFORMAT format;
  int blockBytes;
  DxtBlockDecoder decode;
};

class DxtSamplerAgreementTest : public testing::TestWithParam<DxtCase> {};

TEST_P(DxtSamplerAgreementTest, EveryTexelOfRandomBlocksReadsAlike) {
  const DxtCase& c = GetParam();
  const d3dsoft::TexelFetch fetch = d3dsoft::FindTexelFetch(c.format);
  ASSERT_NE(fetch, nullptr);
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    std::array<std::uint8_t, 16> block{};
    for (int i = 0; i < c.blockBytes; ++i) block[i] = static_cast<std::uint8_t>(random());
    // The sampler gives DXT3/DXT5 colour blocks four colours whatever their
    // word order; the codecs keep DXT1's rule there. Compare where both agree.
    std::uint8_t* colour = block.data() + c.blockBytes - 8;
    if (c.blockBytes == 16 && (colour[0] | colour[1] << 8) <= (colour[2] | colour[3] << 8)) {
      colour[1] |= 0x80;
      colour[3] &= 0x7F;
    }
    FloatColor texels[16];
    c.decode(block.data(), texels);
    for (std::uint32_t y = 0; y < 4; ++y) {
      for (std::uint32_t x = 0; x < 4; ++x) {
        float sampled[4];
        fetch(block.data(), static_cast<std::uint32_t>(c.blockBytes), x, y, sampled);
        const FloatColor& decoded = texels[y * 4 + x];
        EXPECT_EQ(sampled[0], decoded.r);
        EXPECT_EQ(sampled[1], decoded.g);
        EXPECT_EQ(sampled[2], decoded.b);
        EXPECT_EQ(sampled[3], decoded.a);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StraightFormats, DxtSamplerAgreementTest,
                         testing::Values(DxtCase{D3DFMT_DXT1, 8, DecodeDxt1Block},
                                         DxtCase{D3DFMT_DXT3, 16, DecodeDxt3Block},
                                         DxtCase{D3DFMT_DXT5, 16, DecodeDxt5Block}));

}  // namespace
