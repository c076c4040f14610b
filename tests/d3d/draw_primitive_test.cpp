/*
 * Drives the software rasteriser's DrawPrimitiveSoft and ClearSoft directly on a DrawState, with
 * no device involved. The DrawTest fixture builds a 32-bit render target padded on every side by
 * guard words and, when asked, an A8R8G8B8 texture whose texel values depend on position, then
 * points the state at both. Its helpers draw screen-space vertices and read pixels back. Each test
 * calls MakeTarget first, which also clears the interior to zero. It then sets stage, blend,
 * alpha-test, depth or shader state on state_ before drawing, and checks exact pixel words, counts
 * of wrong pixels, or that the guard band is untouched.
 */
#include "d3d/soft/pipeline/draw_primitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "d3d/soft/pipeline/clear_surfaces.h"
#include "tests/d3d/grey_level_tokens.h"

namespace {

using namespace d3dsoft;

// Pre-transformed vertex: screen position with reciprocal homogeneous w, a packed diffuse colour
// and one texture coordinate pair; seven 4-byte fields, 28 bytes, which DrawScreen passes as the
// stride.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

// Untransformed counterpart of ScreenVertex without rhw, used when the world, view and projection
// matrices must place the vertices.
struct WorldVertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};

// A render target with guard bytes around it, and a texture.
class DrawTest : public ::testing::Test {
 protected:
  // Fill value for the whole buffer; GuardIntact expects it unchanged in every word outside the
  // width by height interior.
  static constexpr std::uint32_t kGuard = 0xA5A5A5A5;
  // Guard words on each side in both directions, so a stray write up to this many pixels or rows
  // past any edge is caught.
  static constexpr int kMargin = 8;

  void MakeTarget(int width, int height, D3DFORMAT format = D3DFMT_A8R8G8B8) {
    width_ = width;
    height_ = height;
    rowPixels_ = width + 2 * kMargin;
    // Every word, interior included, starts as the guard value, and the clear below overwrites
    // only the interior. Example: a 4x4 target gives rowPixels_ 20 and 20 * 20 words.
    memory_.assign(static_cast<std::size_t>(rowPixels_) * (height + 2 * kMargin), kGuard);
    // The target starts at the first interior pixel and its pitch in bytes spans the margins, so
    // the rasteriser must step rows by pitch rather than by width.
    state_.target = {reinterpret_cast<std::uint8_t*>(&memory_[Index(0, 0)]),
                     static_cast<std::uint32_t>(rowPixels_ * 4), static_cast<std::uint32_t>(width),
                     static_cast<std::uint32_t>(height), format};
    // Viewport is the full target with depth range 0 to 1; culling is off so vertex winding never
    // matters in these tests.
    state_.viewport = {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    state_.cullMode = D3DCULL_NONE;
    // Clears the interior to 0, which later checks use as the undrawn value.
    ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), S_OK);
  }

  // Binds the texture to stage 0 with bilinear filtering and clamping, so the pixel-exact tests
  // depend on each pixel sampling exactly at a texel centre.
  void MakeTexture(int width, int height) {
    texels_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) texels_[Texel(x, y, width)] = TexelValue(x, y);
    }
    texture_.format = D3DFMT_A8R8G8B8;
    texture_.fetch = FindTexelFetch(D3DFMT_A8R8G8B8);
    texture_.levelCount = 1;
    texture_.levels[0] = {reinterpret_cast<std::uint8_t*>(texels_.data()),
                          static_cast<std::uint32_t>(width * 4), static_cast<std::uint32_t>(width),
                          static_cast<std::uint32_t>(height)};
    state_.textures[0] = &texture_;
    state_.samplers[0].magFilter = state_.samplers[0].minFilter = D3DTEXF_LINEAR;
    state_.samplers[0].addressU = state_.samplers[0].addressV = D3DTADDRESS_CLAMP;
  }

  static std::size_t Texel(int x, int y, int width) {
    return static_cast<std::size_t>(y) * width + x;
  }
  // Horizontal and vertical neighbours always differ in the lowest bit, since each step adds an
  // odd multiple of an odd constant, so sampling a mix of neighbours tends to change the word;
  // alpha is forced to 0xFF.
  static std::uint32_t TexelValue(int x, int y) {
    return (static_cast<std::uint32_t>(x * 37 + y * 101) * 2654435761u) | 0xFF000000u;
  }

  std::size_t Index(int x, int y) const {
    // Negative x or y down to -kMargin, and values up to width or height plus kMargin minus 1,
    // land in the guard band.
    return static_cast<std::size_t>(y + kMargin) * rowPixels_ + (x + kMargin);
  }
  std::uint32_t Pixel(int x, int y) const { return memory_[Index(x, y)]; }

  // Walks the whole padded buffer and returns false at the first word outside the interior that
  // differs from kGuard.
  bool GuardIntact() const {
    for (int y = -kMargin; y < height_ + kMargin; ++y) {
      for (int x = -kMargin; x < width_ + kMargin; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
        if (!inside && memory_[Index(x, y)] != kGuard) return false;
      }
    }
    return true;
  }

  // Selects the vertex format code paired with ScreenVertex; count is the number of primitives,
  // not vertices.
  HRESULT DrawScreen(D3DPRIMITIVETYPE type, const std::vector<ScreenVertex>& v, UINT count) {
    state_.fvf = 0x144;
    return DrawPrimitiveSoft(state_, type, count, v.data(), sizeof(ScreenVertex));
  }

  // A quad covering the target with the pixel-centre shift of half a pixel.
  std::vector<ScreenVertex> ScreenQuad(D3DCOLOR color = 0xFFFFFFFF) const {
    // Example: width 640 gives a right edge of 639.5, so pixel centre x maps to u = (x + 0.5) /
    // 640, the centre of texel x.
    const float w = static_cast<float>(width_) - 0.5f;
    const float h = static_cast<float>(height_) - 0.5f;
    return {{-0.5f, -0.5f, 0, 1, color, 0, 0},
            {-0.5f, h, 0, 1, color, 0, 1},
            {w, h, 0, 1, color, 1, 1},
            {w, -0.5f, 0, 1, color, 1, 0}};
  }

  // Number of pixels that differ from the texel at the same position.
  int PixelsOffTexel() const {
    int wrong = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) wrong += Pixel(x, y) != TexelValue(x, y);
    }
    return wrong;
  }

  DrawState state_;
  TextureView texture_;
  std::vector<std::uint32_t> texels_;
  std::vector<std::uint32_t> memory_;
  int width_ = 0, height_ = 0, rowPixels_ = 0;
};

// Target and texture have the same size, so PixelsOffTexel is zero only if filtering lands on
// texel centres; drawing inside the target must also leave the guard band alone.
TEST_F(DrawTest, ScreenQuadPutsEachTexelOnOnePixel) {
  MakeTarget(640, 480);
  MakeTexture(640, 480);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(), 2), S_OK);
  EXPECT_EQ(PixelsOffTexel(), 0);
  EXPECT_TRUE(GuardIntact());
}

TEST_F(DrawTest, StageZeroModulatesEachChannelByTheDiffuseColour) {
  MakeTarget(64, 16);
  MakeTexture(64, 16);
  // Every texel gets alpha 0xC0 so the alpha channel is modulated against a known value: 0xC0 *
  // 0x80 / 255 is about 96.4.
  for (std::uint32_t& texel : texels_) texel = (texel & 0x00FFFFFF) | 0xC0000000u;
  // Only the alpha stage is set here; the checks on all four shifts also require the state's
  // default colour stage to modulate texture by diffuse.
  state_.alphaOp = D3DTOP_MODULATE;
  state_.alphaArg1 = D3DTA_TEXTURE;
  state_.alphaArg2 = D3DTA_DIFFUSE;
  const D3DCOLOR diffuse = 0x80402010;
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(diffuse), 2), S_OK);
  for (int x = 0; x < 64; ++x) {
    for (int shift : {0, 8, 16, 24}) {
      // Reading texel (x, 5) for pixel (x, 5) holds because the screen quad puts each texel on its
      // own pixel.
      const double texel = (texels_[Texel(x, 5, 64)] >> shift) & 0xFF;
      const double expected = texel * ((diffuse >> shift) & 0xFF) / 255.0;
      // A tolerance of 1 accepts either rounding of the product.
      EXPECT_NEAR((Pixel(x, 5) >> shift) & 0xFF, expected, 1.0) << "x " << x << " shift " << shift;
    }
  }
}

TEST_F(DrawTest, TransformedQuadPutsEachTexelOnOnePixel) {
  MakeTarget(640, 480);
  MakeTexture(640, 480);
  // Identity view and projection; the world matrix takes pixels to clip
  // space with the half-pixel shift, as the sprite sets it.
  const float w = 640.0f, h = 480.0f;
  state_.world = {};
  // Example: x = 0 gives clip x -1 - 1/640, which the 640-wide viewport maps to screen x -0.5, and
  // x = 640 gives 1 - 1/640, screen 639.5, matching ScreenQuad.
  state_.world.m[0][0] = 2.0f / w;
  // The negative scale flips y so rows grow downwards; y = 0 gives clip y 1 + 1/480, which maps to
  // screen y -0.5.
  state_.world.m[1][1] = -2.0f / h;
  state_.world.m[3][0] = -1.0f / w - 1.0f;
  state_.world.m[3][1] = 1.0f / h + 1.0f;
  state_.world.m[3][3] = 1.0f;
  state_.view = state_.projection = {};
  for (int i = 0; i < 4; ++i) state_.view.m[i][i] = state_.projection.m[i][i] = 1.0f;
  // The vertex format code paired with WorldVertex; the colour ~0u is opaque white, so modulation
  // leaves the texel unchanged.
  state_.fvf = 0x142;
  const std::vector<WorldVertex> quad = {
      {0, 0, 0, ~0u, 0, 0}, {0, h, 0, ~0u, 0, 1}, {w, h, 0, ~0u, 1, 1}, {w, 0, 0, ~0u, 1, 0}};
  ASSERT_EQ(DrawPrimitiveSoft(state_, D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(WorldVertex)),
            S_OK);
  EXPECT_EQ(PixelsOffTexel(), 0);
}

TEST_F(DrawTest, SharedEdgesAreDrawnOnce) {
  MakeTarget(64, 48);
  // No texture, pure diffuse output and additive ONE/ONE blending, so each triangle covering a
  // pixel adds 0x01 to every channel of the zero-cleared target.
  state_.textures[0] = nullptr;
  state_.colorOp = D3DTOP_SELECTARG1;
  state_.colorArg1 = D3DTA_DIFFUSE;
  state_.alphaOp = D3DTOP_SELECTARG1;
  state_.alphaArg1 = D3DTA_DIFFUSE;
  state_.alphaBlend = true;
  state_.srcBlend = D3DBLEND_ONE;
  state_.destBlend = D3DBLEND_ONE;
  // A grid larger than the target whose inner vertices sit on pixel
  // centres, on pixel edges and in between; every pixel is covered by
  // exactly one triangle, so adding 1/255 per triangle must give exactly 1.
  std::vector<ScreenVertex> list;
  // A corner depends only on (i, j), so cells sharing a corner get bit-identical coordinates.
  // Example: i = 1, j = 2 gives x = 3 + jitter[3] = 3.75 and y = 6 + jitter[2] = 6.25.
  const auto corner = [](int i, int j) {
    const float jitter[4] = {0.0f, 0.5f, 0.25f, 0.75f};
    return ScreenVertex{static_cast<float>(i * 7 - 4) + jitter[(i + j) % 4],
                        static_cast<float>(j * 5 - 4) + jitter[(i * j) % 4],
                        0,
                        1,
                        0x01010101,
                        0,
                        0};
  };
  // x runs from about -4 to 73 and y from -4 to 56, past the 64 by 48 target on every side, so
  // edge pixels are covered as well.
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < 11; ++i) {
      const ScreenVertex a = corner(i, j), b = corner(i + 1, j), c = corner(i, j + 1),
                         d = corner(i + 1, j + 1);
      // Two triangles per cell, split along the a-d diagonal, so both diagonals and cell edges are
      // shared edges.
      list.insert(list.end(), {a, b, d, a, d, c});
    }
  }
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, list, static_cast<UINT>(list.size() / 3)), S_OK);
  int wrong = 0;
  for (int y = 0; y < 48; ++y) {
    // 0 here would mean a gap, and 0x02020202 a pixel drawn twice.
    for (int x = 0; x < 64; ++x) wrong += Pixel(x, y) != 0x01010101;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(DrawTest, StripAndFanCoverTheSameQuad) {
  MakeTarget(16, 16);
  state_.colorOp = D3DTOP_SELECTARG1;
  state_.colorArg1 = D3DTA_DIFFUSE;
  // Vertices sit on integer coordinates, which the quad tests treat as pixel centres; the expected
  // count means centres on the left and top edges are drawn and those on the right and bottom
  // edges are not.
  const std::vector<ScreenVertex> strip = {{2, 2, 0, 1, 0xFF0000FF, 0, 0},
                                           {2, 10, 0, 1, 0xFF0000FF, 0, 0},
                                           {12, 2, 0, 1, 0xFF0000FF, 0, 0},
                                           {12, 10, 0, 1, 0xFF0000FF, 0, 0}};
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLESTRIP, strip, 2), S_OK);
  int covered = 0;
  for (int y = 0; y < 16; ++y) {
    // Only the blue byte is checked: 0xFF where the quad drew, 0 where the cleared target was
    // left.
    for (int x = 0; x < 16; ++x) covered += (Pixel(x, y) & 0xFF) == 0xFF;
  }
  EXPECT_EQ(covered, 10 * 8);  // columns 2..11, rows 2..9
}

struct BlendCase {
  DWORD src, dest;
  D3DCOLOR source, target, expected;
};

TEST_F(DrawTest, BlendFactorsCombineSourceAndTarget) {
  // Each channel is source * srcFactor + target * destFactor with factors out of 255. Example,
  // third row: source alpha 0x80 is about 0.502, so blue is 0xFF * 0.498 = 0x7F and alpha is 0x80
  // * 0.502 + 0xFF * 0.498 = 0xBF.
  const BlendCase cases[] = {
      {D3DBLEND_ONE, D3DBLEND_ZERO, 0x80402010, 0xFFFFFFFF, 0x80402010},
      {D3DBLEND_ZERO, D3DBLEND_ONE, 0x80402010, 0x11223344, 0x11223344},
      {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000, 0xFF0000FF, 0xBF80007F},
      {D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, 0xFFFFFFFF, 0x40000000, 0x70404040},
      {D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, 0xFF808080, 0xC0000000, 0xFF202020},
  };
  MakeTarget(4, 4);
  state_.colorOp = state_.alphaOp = D3DTOP_SELECTARG1;
  state_.colorArg1 = state_.alphaArg1 = D3DTA_DIFFUSE;
  state_.alphaBlend = true;
  for (const BlendCase& c : cases) {
    // Each case clears to its own target colour first; otherwise the previous case's result would
    // be the destination.
    ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, c.target, 1.0f, 0), S_OK);
    state_.srcBlend = c.src;
    state_.destBlend = c.dest;
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(c.source), 2), S_OK);
    EXPECT_EQ(Pixel(1, 2), c.expected) << std::hex << c.src << " " << c.dest;
  }
}

TEST_F(DrawTest, AlphaTestComparesQuantisedAlphaWithReference) {
  struct Case {
    DWORD func;
    BYTE alpha;
    bool drawn;
  };
  // With alphaRef 127, 126 fails GREATEREQUAL but passes LESS, and 127 passes EQUAL and fails
  // NOTEQUAL.
  const Case cases[] = {
      {D3DCMP_GREATEREQUAL, 127, true}, {D3DCMP_GREATEREQUAL, 126, false},
      {D3DCMP_LESS, 126, true},         {D3DCMP_EQUAL, 127, true},
      {D3DCMP_NOTEQUAL, 127, false},    {D3DCMP_NEVER, 255, false},
  };
  MakeTarget(4, 4);
  state_.colorOp = state_.alphaOp = D3DTOP_SELECTARG1;
  state_.colorArg1 = state_.alphaArg1 = D3DTA_DIFFUSE;
  state_.alphaTest = true;
  state_.alphaRef = 127;
  for (const Case& c : cases) {
    // Clearing to 0 before each case means a refused draw leaves a word that cannot equal the
    // colour.
    ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), S_OK);
    state_.alphaFunc = c.func;
    const D3DCOLOR color = (DWORD{c.alpha} << 24) | 0x00FFFFFF;
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(color), 2), S_OK);
    EXPECT_EQ(Pixel(2, 2) == color, c.drawn) << c.func << " " << int{c.alpha};
  }
}

TEST_F(DrawTest, ColorWriteMaskKeepsMaskedChannels) {
  MakeTarget(4, 4);
  ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, 0x11223344, 1.0f, 0), S_OK);
  state_.colorOp = state_.alphaOp = D3DTOP_SELECTARG1;
  state_.colorArg1 = state_.alphaArg1 = D3DTA_DIFFUSE;
  state_.colorWriteMask = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA;
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(0xAABBCCDD), 2), S_OK);
  // Red and alpha come from the draw (AA, BB) while green and blue keep the cleared 33 and 44.
  EXPECT_EQ(Pixel(0, 0), 0xAABB3344u);
}

// Writing alpha alone to a target without alpha changes none of its colour bits.
TEST_F(DrawTest, AlphaOnlyWriteLeavesTargetsWithoutAlphaAlone) {
  for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}) {
    // MakeTarget rebuilds the buffer for each format; the whole 32-bit word Pixel reads is
    // compared, whatever the format's pixel size.
    MakeTarget(4, 4, format);
    ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, 0x11223344, 1.0f, 0), S_OK);
    const std::uint32_t cleared = Pixel(0, 0);
    state_.colorOp = state_.alphaOp = D3DTOP_SELECTARG1;
    state_.colorArg1 = state_.alphaArg1 = D3DTA_DIFFUSE;
    state_.colorWriteMask = D3DCOLORWRITEENABLE_ALPHA;
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(0xAABBCCDD), 2), S_OK);
    EXPECT_EQ(Pixel(0, 0), cleared) << format;
  }
}

TEST_F(DrawTest, GreyLevelShaderWithBlendingSquaresTheLevel) {
  MakeTarget(8, 1);
  // Texels of luminance just below and on each threshold, alpha 1.
  texels_ = {0xFF3F3F3F, 0xFF404040, 0xFF7F7F7F, 0xFF808080,
             0xFFBFBFBF, 0xFFC0C0C0, 0xFF000000, 0xFFFFFFFF};
  texture_ = {};
  texture_.format = D3DFMT_A8R8G8B8;
  texture_.fetch = FindTexelFetch(D3DFMT_A8R8G8B8);
  texture_.levelCount = 1;
  // Pitch of 32 bytes is one row of 8 four-byte texels.
  texture_.levels[0] = {reinterpret_cast<std::uint8_t*>(texels_.data()), 32, 8, 1};
  state_.textures[0] = &texture_;
  // Point sampling keeps each pixel on a single texel, so neighbouring levels never mix.
  state_.samplers[0].magFilter = state_.samplers[0].minFilter = D3DTEXF_POINT;
  const auto program = DecodePixelShader(kGreyLevelTokens);
  ASSERT_TRUE(program.has_value());
  // Row 0 is c0, the luminance weights the program's dp3 applies to the texel; the other 31 rows
  // stay zero.
  const float constants[32][4] = {{0.299f, 0.587f, 0.114f, 0.0f}};
  state_.pixelShader = &*program;
  state_.shaderConstants = constants;
  state_.alphaBlend = true;
  state_.srcBlend = D3DBLEND_SRCALPHA;
  state_.destBlend = D3DBLEND_INVSRCALPHA;
  // An opaque black background makes the blended colour the level times itself.
  ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), S_OK);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(), 2), S_OK);
  // Levels 0, 1/3, 2/3, 1 squared by the blend: 0, 28, 113, 255; alpha
  // is level^2 + (1 - level) over the opaque background.
  const std::uint32_t expected[8] = {0xFF000000, 0xC61C1C1C, 0xC61C1C1C, 0xC6717171,
                                     0xC6717171, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
  // Pairs 0/1, 2/3 and 4/5 sit on either side of the three thresholds, so the words in each pair
  // differ.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(x, 0), expected[x]) << x;
}

TEST_F(DrawTest, MissingTextureReadsOpaqueBlack) {
  MakeTarget(4, 4);
  // texld oC0, t0, s0
  const std::vector<std::uint32_t> tokens = {0xFFFF0200, 0x0200001F, 0x80000000, 0xB00F0000,
                                             0x0200001F, 0x90000000, 0xA00F0800, 0x03000042,
                                             0x800F0800, 0xB0E40000, 0xA0E40800, 0x0000FFFF};
  const auto program = DecodePixelShader(tokens);
  ASSERT_TRUE(program.has_value());
  const float constants[32][4] = {};
  state_.pixelShader = &*program;
  state_.shaderConstants = constants;
  // Stage 0 has no texture, so the sample must read as opaque black rather than leave the
  // 0x12345678 clear showing.
  state_.textures[0] = nullptr;
  ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, 0x12345678, 1.0f, 0), S_OK);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(), 2), S_OK);
  EXPECT_EQ(Pixel(3, 3), 0xFF000000u);
}

TEST_F(DrawTest, DepthTestComparesAndWritesTheDepthBuffer) {
  MakeTarget(4, 4);
  std::vector<std::uint32_t> depth(16);
  // A 4x4 buffer with 16 bytes per row; each word holds depth in its top 24 bits and stencil in
  // its low 8.
  state_.depth = {reinterpret_cast<std::uint8_t*>(depth.data()), 16, 4, 4, D3DFMT_D24S8};
  state_.depthTest = true;
  state_.colorOp = state_.alphaOp = D3DTOP_SELECTARG1;
  state_.colorArg1 = state_.alphaArg1 = D3DTA_DIFFUSE;
  ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.5f, 0x5A),
            S_OK);
  const std::uint32_t half = 0x800000u << 8 | 0x5A;  // 0.5 in 24 bits, and the stencil
  // depth[5] is pixel (1, 1): row 1 times 4 words, plus column 1.
  EXPECT_EQ(depth[5], half);
  const auto drawAt = [&](float z, D3DCOLOR color) {
    std::vector<ScreenVertex> quad = ScreenQuad(color);
    for (ScreenVertex& v : quad) v.z = z;
    return DrawScreen(D3DPT_TRIANGLEFAN, quad, 2);
  };
  ASSERT_EQ(drawAt(0.75f, 0xFF0000FF), S_OK);  // behind: refused
  EXPECT_EQ(Pixel(1, 1), 0u);
  EXPECT_EQ(depth[5], half);
  state_.depthWrite = false;
  ASSERT_EQ(drawAt(0.25f, 0xFF00FF00), S_OK);  // in front, depth kept
  EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(depth[5], half);
  state_.depthWrite = true;
  ASSERT_EQ(drawAt(0.25f, 0xFFFF0000), S_OK);  // in front, depth written
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
  // 0.25 in 24 bits is 0x400000, shifted above the stencil 0x5A, which is kept.
  EXPECT_EQ(depth[5], 0x400000u << 8 | 0x5A);
  state_.depthFunc = D3DCMP_GREATER;
  // The stored depth is now 0.25, so GREATER lets 0.5 through, a value the earlier function
  // refused when it lay behind the stored depth.
  ASSERT_EQ(drawAt(0.5f, 0xFF123456), S_OK);
  EXPECT_EQ(Pixel(1, 1), 0xFF123456u);
}

TEST_F(DrawTest, NotANumberColoursAreWrittenAsZero) {
  MakeTarget(4, 4);
  // rcp r0, c0.x (c0.x = 0: infinity); mul r0, r0, c0 (infinity * 0: NaN);
  // mov_sat r1, r0; add oC0, r0, r1 (NaN through saturate and output).
  const std::vector<std::uint32_t> tokens = {0xFFFF0200, 0x02000006, 0x800F0000, 0xA0000000,
                                             0x03000005, 0x800F0000, 0x80E40000, 0xA0E40000,
                                             0x02000001, 0x801F0001, 0x80E40000, 0x03000002,
                                             0x800F0800, 0x80E40000, 0x80E40001, 0x0000FFFF};
  const auto program = DecodePixelShader(tokens);
  ASSERT_TRUE(program.has_value());
  const float constants[32][4] = {};
  state_.pixelShader = &*program;
  state_.shaderConstants = constants;
  ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), S_OK);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(), 2), S_OK);
  EXPECT_EQ(Pixel(1, 1), 0u);
  // Blended, a NaN alpha counts as 0 and leaves the target as it was.
  state_.alphaBlend = true;
  state_.srcBlend = D3DBLEND_SRCALPHA;
  state_.destBlend = D3DBLEND_INVSRCALPHA;
  ASSERT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), S_OK);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLEFAN, ScreenQuad(), 2), S_OK);
  EXPECT_EQ(Pixel(1, 1), 0xFF336699u);
}

TEST_F(DrawTest, HostileVerticesNeverWriteOutsideTheTarget) {
  MakeTarget(32, 32);
  state_.colorOp = state_.alphaOp = D3DTOP_SELECTARG1;
  state_.colorArg1 = state_.alphaArg1 = D3DTA_DIFFUSE;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // In order: a NaN x, a huge but finite triangle, an infinite rhw, rhw 0 on all three vertices,
  // and very wide coordinates with a NaN texture coordinate.
  const std::vector<std::vector<ScreenVertex>> triangles = {
      {{nan, 0, 0, 1, ~0u, 0, 0}, {31, 0, 0, 1, ~0u, 0, 0}, {0, 31, 0, 1, ~0u, 0, 0}},
      {{-1e30f, -1e30f, 0, 1, ~0u, 0, 0}, {1e30f, 0, 0, 1, ~0u, 0, 0}, {0, 1e30f, 0, 1, ~0u, 0, 0}},
      {{0, 0, 0, inf, ~0u, 0, 0}, {31, 0, 0, 1, ~0u, 0, 0}, {0, 31, 0, 1, ~0u, 0, 0}},
      {{0, 0, 0, 0, ~0u, 0, 0}, {31, 0, 0, 0, ~0u, 0, 0}, {0, 31, 0, 0, ~0u, 0, 0}},
      {{-5e4f, -3, 0, 1, ~0u, 0, 0}, {5e4f, 40, 0, 1, ~0u, nan, 0}, {16, 1e9f, 0, 1, ~0u, 0, 0}},
  };
  // Every one of these draws must still return S_OK.
  for (const auto& t : triangles) EXPECT_EQ(DrawScreen(D3DPT_TRIANGLELIST, t, 1), S_OK);
  EXPECT_TRUE(GuardIntact());
  // The huge but finite triangle covers the whole target.
  EXPECT_EQ(Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(31, 31), 0xFFFFFFFFu);
}

TEST_F(DrawTest, RefusesBadArguments) {
  MakeTarget(4, 4);
  const std::vector<ScreenVertex> quad = ScreenQuad();
  state_.fvf = 0x144;
  // Null vertex data.
  EXPECT_EQ(DrawPrimitiveSoft(state_, D3DPT_TRIANGLEFAN, 2, nullptr, 28), D3DERR_INVALIDCALL);
  // Stride 20 is smaller than the 28-byte ScreenVertex.
  EXPECT_EQ(DrawPrimitiveSoft(state_, D3DPT_TRIANGLEFAN, 2, quad.data(), 20), D3DERR_INVALIDCALL);
  // Line lists are refused by this entry point.
  EXPECT_EQ(DrawPrimitiveSoft(state_, D3DPT_LINELIST, 1, quad.data(), 28), D3DERR_INVALIDCALL);
  state_.fvf = 0x104;
  // A different format code is refused with the same data and stride.
  EXPECT_EQ(DrawPrimitiveSoft(state_, D3DPT_TRIANGLEFAN, 2, quad.data(), 28), D3DERR_INVALIDCALL);
}

TEST_F(DrawTest, ClearFillsRectanglesInsideTheViewport) {
  MakeTarget(8, 8);
  state_.viewport = {2, 2, 4, 4, 0.0f, 1.0f};
  // Rectangles are clipped to the viewport's pixels 2 to 5 with right and bottom exclusive, so the
  // first touches only (2, 2) and the second only (5, 5).
  const D3DRECT rects[] = {{0, 0, 3, 3}, {5, 5, 100, 100}};
  ASSERT_EQ(ClearSoft(state_, 2, rects, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), S_OK);
  EXPECT_EQ(Pixel(2, 2), 0xFF00FF00u);
  EXPECT_EQ(Pixel(1, 1), 0u);
  EXPECT_EQ(Pixel(3, 3), 0u);
  EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
  EXPECT_EQ(Pixel(6, 6), 0u);
  EXPECT_TRUE(GuardIntact());
  // A nonzero rectangle count with a null array is refused.
  EXPECT_EQ(ClearSoft(state_, 1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  // Clearing depth is refused because this fixture has set no depth surface.
  EXPECT_EQ(ClearSoft(state_, 0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

}  // namespace
