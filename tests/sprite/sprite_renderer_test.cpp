/*
 * Checks the sprite renderer through the SpriteTest fixture, mostly by drawing into a small back
 * buffer and comparing every pixel read back. SpriteLayoutTest runs its cases once per vertex
 * layout, chosen by the device profile passed to MakeDevice. The remaining fixtures open a device
 * in SetUp and cover batches, refused input, the choice of blending, dropping and re-recording
 * state blocks, and interface queries. Textures made in a test are released before TearDown, which
 * requires every reference count to reach zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "sprite/sprite_renderer_object.h"
#include "tests/sprite/sprite_fixture.h"

namespace {

constexpr FloatPair kUnitScale{1.0f, 1.0f};
constexpr DWORD kOpaqueWhite = 0xFFFFFFFF;

// Alpha is always forced to 0xFF; the colour bits come from both coordinates, for example (1, 0)
// gives 0xFF000307 and (0, 1) gives 0xFF050B00.
DWORD PatternTexel(UINT x, UINT y) {
  return 0xFF000000u | (x * 0x0307u + y * 0x050B00u);
}

// Both vertex layouts: pre-transformed (the default device) and untransformed.
class SpriteLayoutTest : public SpriteTest, public ::testing::WithParamInterface<const char*> {};

// With unit scale and no rectangle, rotation or translation, each of the 640 x 480 texels must
// land on its own pixel; mismatches are counted, so a failure reports one number rather than
// thousands of lines.
TEST_P(SpriteLayoutTest, UnscaledDrawPutsEachTexelOnOnePixel) {
  MakeDevice(GetParam(), 640, 480);
  IDirect3DTexture9* texture = MakeTexture(640, 480, D3DFMT_X8R8G8B8, PatternTexel);
  Clear(0xFF000000);
  ASSERT_EQ(sprite->DrawImage(texture, nullptr, &kUnitScale, nullptr, 0.0f, nullptr, kOpaqueWhite),
            S_OK);
  const std::vector<DWORD> pixels = ReadBackBuffer();
  int wrong = 0;
  for (UINT y = 0; y < 480; ++y) {
    for (UINT x = 0; x < 640; ++x) wrong += pixels[y * 640 + x] != PatternTexel(x, y);
  }
  EXPECT_EQ(wrong, 0);
  texture->Release();
}

// The caller's transforms, render states, stage and sampler states and FVF differ from what a
// sprite draw uses, and the colour's alpha of 0x80 makes the draw blend; afterwards each one must
// read back exactly as the caller set it, and stage 0 must have no texture.
TEST_P(SpriteLayoutTest, CallerStatesComeBackAfterADraw) {
  MakeDevice(GetParam(), 32, 32);
  IDirect3DTexture9* texture = MakeTexture(8, 8, D3DFMT_A8R8G8B8, PatternTexel);
  D3DMATRIX world{};
  world._11 = 3.0f;
  world._22 = world._33 = world._44 = 1.0f;
  D3DMATRIX view = world;
  view._41 = 7.0f;
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 7);
  device->SetRenderState(D3DRS_ALPHAREF, 3);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetFVF(D3DFVF_XYZ);

  ASSERT_EQ(sprite->DrawImage(texture, nullptr, nullptr, nullptr, 0.0f, nullptr, 0x80FFFFFF), S_OK);

  D3DMATRIX readWorld{}, readView{};
  device->GetTransform(D3DTS_WORLD, &readWorld);
  device->GetTransform(D3DTS_VIEW, &readView);
  EXPECT_EQ(readWorld._11, 3.0f);
  EXPECT_EQ(readView._41, 7.0f);
  const struct {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } kRenderStates[] = {{D3DRS_ALPHABLENDENABLE, FALSE},
                       {D3DRS_SRCBLEND, D3DBLEND_ONE},
                       {D3DRS_CULLMODE, D3DCULL_CW},
                       {D3DRS_COLORWRITEENABLE, 7},
                       {D3DRS_ALPHAREF, 3}};
  for (const auto& expected : kRenderStates) {
    DWORD value = 0;
    device->GetRenderState(expected.state, &value);
    EXPECT_EQ(value, expected.value) << "render state " << expected.state;
  }
  DWORD value = 0;
  device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_SELECTARG2));
  device->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
  device->GetFVF(&value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DFVF_XYZ));
  // Starts as a non-null pointer, so the null check only passes if GetTexture wrote a null.
  IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
  device->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  texture->Release();
}

// The 4 x 2 texture scaled by 2 spans x 0..8, y 0..4; (x, y) -> (y, -x) turns that into x 0..4, y
// -8..0, and adding (20, 10) gives x 20..24, y 2..10.
TEST_P(SpriteLayoutTest, ScaledRotatedAndMovedDrawLandsWhereTheTransformSays) {
  MakeDevice(GetParam(), 32, 32);
  IDirect3DTexture9* texture = MakeTexture(4, 2, D3DFMT_X8R8G8B8, [](UINT, UINT) { return ~0u; });
  Clear(0xFF000000);
  // Scaled by 2, turned a quarter turn about the origin ((x, y) -> (y, -x)),
  // then moved: the 8 x 4 quad covers x 20..24, y 2..10.
  const FloatPair scaling{2.0f, 2.0f}, translation{20.0f, 10.0f};
  ASSERT_EQ(sprite->DrawImage(texture, nullptr, &scaling, nullptr, static_cast<float>(M_PI / 2),
                              &translation, kOpaqueWhite),
            S_OK);
  const std::vector<DWORD> pixels = ReadBackBuffer();
  for (UINT y = 0; y < 32; ++y) {
    for (UINT x = 0; x < 32; ++x) {
      // Half-open bounds, so exactly 4 x 8 = 32 pixels are expected to be white.
      const bool inside = x >= 20 && x < 24 && y >= 2 && y < 10;
      EXPECT_EQ(pixels[y * 32 + x], inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
  }
  texture->Release();
}

// The empty profile selects the default device; it is named "pretransformed" here because a
// parameter name cannot be empty.
INSTANTIATE_TEST_SUITE_P(Layouts, SpriteLayoutTest, ::testing::Values("", "untransformed"),
                         [](const auto& info) {
                           return std::string(*info.param ? info.param : "pretransformed");
                         });

class SpriteBatchTest : public SpriteTest {
 protected:
  void SetUp() override { MakeDevice("", 16, 16); }
};

// Inside a batch the sprite states are still applied after DrawImage, so ALPHABLENDENABLE can be
// read before EndBatch; blending must be on only when the format has usable alpha (A8R8G8B8, A8L8,
// A4R4G4B4, DXT5) or the colour's alpha is below 0xFF.
TEST_F(SpriteBatchTest, AlphaUseFollowsFormatAndColour) {
  const struct {
    D3DFORMAT format;
    D3DCOLOR color;
    DWORD blending;
  } kCases[] = {
      {D3DFMT_X8R8G8B8, 0xFFFFFFFF, FALSE},      {D3DFMT_A8R8G8B8, 0xFFFFFFFF, TRUE},
      {D3DFMT_X8R8G8B8, 0x80FFFFFF, TRUE},       {D3DFMT_A2R10G10B10, 0xFFFFFFFF, FALSE},
      {D3DFMT_A16B16G16R16F, 0xFFFFFFFF, FALSE}, {D3DFMT_L8, 0xFFFFFFFF, FALSE},
      {D3DFMT_A8L8, 0xFFFFFFFF, TRUE},           {D3DFMT_A4R4G4B4, 0xFFFFFFFF, TRUE},
      {D3DFMT_DXT5, 0xFFFFFFFF, TRUE},           {D3DFMT_DXT1, 0xFFFFFFFF, FALSE},
  };
  for (const auto& c : kCases) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK)
        << c.format;
    ASSERT_EQ(sprite->BeginBatch(), S_OK);
    ASSERT_EQ(sprite->DrawImage(texture, nullptr, nullptr, nullptr, 0.0f, nullptr, c.color), S_OK);
    // 2 is neither TRUE nor FALSE, so a GetRenderState that wrote nothing cannot match an expected
    // value.
    DWORD blending = 2;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    EXPECT_EQ(blending, c.blending) << "format " << c.format << " colour " << std::hex << c.color;
    ASSERT_EQ(sprite->EndBatch(), S_OK);
    texture->Release();
  }
}

// Only one batch can be open at a time: EndBatch with none open and a second BeginBatch both fail
// with D3DERR_INVALIDCALL.
TEST_F(SpriteBatchTest, BatchesOpenAndCloseOnce) {
  EXPECT_EQ(sprite->EndBatch(), D3DERR_INVALIDCALL);
  ASSERT_EQ(sprite->BeginBatch(), S_OK);
  EXPECT_EQ(sprite->BeginBatch(), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite->EndBatch(), S_OK);
  EXPECT_EQ(sprite->EndBatch(), D3DERR_INVALIDCALL);
}

TEST_F(SpriteBatchTest, RefusedRectanglesLeaveNoBatchOpen) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, D3DFMT_X8R8G8B8, PatternTexel);
  // Refused in turn: left past right, a negative top, a left past the 8-texel width, and top past
  // bottom; the failing EndBatch after each shows the refused draw left no batch open.
  for (RECT rect : {RECT{5, 0, 4, 8}, RECT{0, -1, 8, 8}, RECT{9, 0, 12, 8}, RECT{0, 5, 8, 4}}) {
    EXPECT_EQ(sprite->DrawImage(texture, &rect, nullptr, nullptr, 0.0f, nullptr, kOpaqueWhite),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->EndBatch(), D3DERR_INVALIDCALL);
  }
  EXPECT_EQ(sprite->DrawImage(nullptr, nullptr, nullptr, nullptr, 0.0f, nullptr, kOpaqueWhite),
            D3DERR_INVALIDCALL);
  // Reaching past the right edge is allowed: clamping repeats the edge texels.
  const RECT wide{4, 0, 12, 8};
  EXPECT_EQ(sprite->DrawImage(texture, &wide, nullptr, nullptr, 0.0f, nullptr, kOpaqueWhite), S_OK);
  texture->Release();
}

TEST_F(SpriteBatchTest, SourceRectangleSelectsTexels) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, D3DFMT_X8R8G8B8, PatternTexel);
  Clear(0xFF000000);
  // A 4 x 2 texel window drawn unscaled at the origin, so pixel (x, y) must show texel (x + 2, y +
  // 3); pixel (0, 0), for example, shows texel (2, 3).
  const RECT rect{2, 3, 6, 5};
  ASSERT_EQ(sprite->DrawImage(texture, &rect, nullptr, nullptr, 0.0f, nullptr, kOpaqueWhite), S_OK);
  const std::vector<DWORD> pixels = ReadBackBuffer();
  for (UINT y = 0; y < 16; ++y) {
    for (UINT x = 0; x < 16; ++x) {
      const DWORD expected = x < 4 && y < 2 ? PatternTexel(x + 2, y + 3) : 0xFF000000u;
      EXPECT_EQ(pixels[y * 16 + x], expected) << x << "," << y;
    }
  }
  texture->Release();
}

// The first draw leaves two more live objects on the device; ReleaseDeviceStates must drop exactly
// those two, and the count is compared again only after the next draw, which must have recorded
// them anew and still draw correctly.
TEST_F(SpriteBatchTest, ReleasedStatesAreRecordedAgain) {
  IDirect3DTexture9* texture = MakeTexture(4, 4, D3DFMT_X8R8G8B8, [](UINT, UINT) { return ~0u; });
  ASSERT_EQ(sprite->DrawImage(texture, nullptr, nullptr, nullptr, 0.0f, nullptr, kOpaqueWhite),
            S_OK);
  const ULONG withBlocks = DeviceLiveObjectCount(device);
  ASSERT_EQ(sprite->ReleaseDeviceStates(), S_OK);
  EXPECT_EQ(DeviceLiveObjectCount(device), withBlocks - 2);
  ASSERT_EQ(sprite->RestoreDeviceStates(), S_OK);
  Clear(0xFF000000);
  ASSERT_EQ(sprite->DrawImage(texture, nullptr, nullptr, nullptr, 0.0f, nullptr, kOpaqueWhite),
            S_OK);
  EXPECT_EQ(DeviceLiveObjectCount(device), withBlocks);
  EXPECT_EQ(ReadBackBuffer()[0], 0xFFFFFFFFu);
  texture->Release();
}

// A successful QueryInterface adds a reference, hence the Release; an unknown interface gives
// E_NOINTERFACE and sets the out pointer to null.
TEST_F(SpriteBatchTest, AnswersItsOwnInterfaceAndItsDevice) {
  void* object = nullptr;
  EXPECT_EQ(sprite->QueryInterface(IID_SpriteRenderer, &object), S_OK);
  EXPECT_EQ(object, sprite);
  sprite->Release();
  EXPECT_EQ(sprite->QueryInterface(IID_IDirect3DTexture9, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  IDirect3DDevice9* bound = nullptr;
  EXPECT_EQ(sprite->GetBoundDevice(nullptr), D3DERR_INVALIDCALL);
  ASSERT_EQ(sprite->GetBoundDevice(&bound), S_OK);
  EXPECT_EQ(bound, device);
  // GetBoundDevice adds a reference to the device, which must be dropped so the device count can
  // reach zero in TearDown.
  bound->Release();
  SpriteRenderer* none = nullptr;
  EXPECT_EQ(CreateSpriteRenderer(nullptr, &none), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateSpriteRenderer(device, nullptr), D3DERR_INVALIDCALL);
}

class SpriteNoBlendTest : public SpriteTest {
 protected:
  // The "noblend" profile, with a 4 x 1 target holding one pixel per texel.
  void SetUp() override { MakeDevice("noblend", 4, 1); }
};

TEST_F(SpriteNoBlendTest, WithoutBlendFactorsAlphaIsTested) {
  // Alpha 0x7E is dropped, 0x7F and above drawn whole.
  IDirect3DTexture9* texture = MakeTexture(4, 1, D3DFMT_A8R8G8B8, [](UINT x, UINT) {
    const DWORD alphas[] = {0x00, 0x7E, 0x7F, 0xFF};
    return alphas[x] << 24 | 0xFFFFFF;
  });
  Clear(0xFF000000);
  ASSERT_EQ(sprite->DrawImage(texture, nullptr, nullptr, nullptr, 0.0f, nullptr, kOpaqueWhite),
            S_OK);
  const std::vector<DWORD> pixels = ReadBackBuffer();
  // Only the colour bits are compared, so the back buffer's alpha does not matter.
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);
  EXPECT_EQ(pixels[1] & 0xFFFFFF, 0u);
  EXPECT_EQ(pixels[2] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixels[3] & 0xFFFFFF, 0xFFFFFFu);
  // After the draw, alpha testing must be off again.
  DWORD testing = 2;
  device->GetRenderState(D3DRS_ALPHATESTENABLE, &testing);
  EXPECT_EQ(testing, static_cast<DWORD>(FALSE));
  texture->Release();
}

}  // namespace
