/*
 * Draws full-screen textured quads on the fixture's 64 x 32 device and checks the results, plus
 * the refusals of CreatePixelShader and of drawing or presenting at the wrong point in a scene.
 * GreyRampTexture and NoiseTexture fill a one-level managed texture through LockRect, and Quad
 * supplies the matching screen vertices. Results come back either through BackBufferBytes, which
 * copies the back buffer to system memory, or through the PNG that Present writes when the
 * snapshot variable is set, read by ReadRgbaPng. The tests release what they create before the
 * fixture's teardown counts live runtime objects.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/d3d/device_fixture.h"
#include "tests/d3d/grey_level_tokens.h"

namespace {

// Draws pass sizeof(ScreenVertex) as the stride, so the vertex format given to SetFVF must
// describe exactly these fields in this order: a pre-transformed position with rhw, a packed
// colour and one texture coordinate pair.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

// Uses libpng's simplified API to convert whatever the file holds into packed 8-bit RGBA. On any
// failure it returns an empty vector and leaves width and height as the caller set them.
std::vector<BYTE> ReadRgbaPng(const std::string& path, UINT& width, UINT& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<BYTE> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

class DeviceDrawing : public DeviceTest {
 protected:
  // A 64 x 32 texture whose columns step through grey values 0, 4, 8, ...
  IDirect3DTexture9* GreyRampTexture() {
    IDirect3DTexture9* texture = MakeTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 32; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      // Multiplying by 0x010101 copies the grey byte into red, green and blue under an opaque
      // alpha. Column 63 gets 0xFFFCFCFC, so the ramp tops out at 252 and never carries between
      // channels.
      for (int x = 0; x < 64; ++x) row[x] = 0xFF000000u | 0x010101u * static_cast<unsigned>(4 * x);
    }
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
  }

  // A 64 x 32 texture of random colours and alphas.
  IDirect3DTexture9* NoiseTexture(unsigned seed) {
    IDirect3DTexture9* texture = MakeTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The fixed seed repeats the same noise on every run. Each 32-bit draw fills a whole texel,
    // alpha included, so the blend sees varied alphas.
    std::mt19937 random(seed);
    for (int y = 0; y < 32; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      for (int x = 0; x < 64; ++x) row[x] = static_cast<std::uint32_t>(random());
    }
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
  }

  // The back buffer's bytes, read through a system-memory copy.
  std::vector<BYTE> BackBufferBytes() {
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    EXPECT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                  nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(back, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<BYTE> bytes;
    // Copying row by row through Pitch drops any row padding, giving 32 * 64 * 4 = 8192 packed
    // bytes that two read-backs can compare directly.
    for (int y = 0; y < 32; ++y) {
      const BYTE* row = static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch;
      bytes.insert(bytes.end(), row, row + 64 * 4);
    }
    copy->UnlockRect();
    copy->Release();
    back->Release();
    return bytes;
  }

  // Lists the four corners of a triangle fan in the order top-left, bottom-left, bottom-right,
  // top-right. The half-pixel shift puts pixel centres on texel centres under Direct3D 9
  // rasterisation, so a 64 x 32 texture on a 64 x 32 quad gives each pixel exactly one texel, even
  // with linear filtering. The colour ~0u is opaque white.
  static std::vector<ScreenVertex> Quad(float width, float height) {
    return {{-0.5f, -0.5f, 0, 1, ~0u, 0, 0},
            {-0.5f, height - 0.5f, 0, 1, ~0u, 0, 1},
            {width - 0.5f, height - 0.5f, 0, 1, ~0u, 1, 1},
            {width - 0.5f, -0.5f, 0, 1, ~0u, 1, 0}};
  }
};

// The viewer's paint pass: the grey-level shader bound outside the state
// block that sets up the sprite's states, blending on, then Present; the
// snapshot holds each column's level squared by the blend.
TEST_F(DeviceDrawing, GreyLevelPaintReachesTheSnapshot) {
  IDirect3DTexture9* texture = GreyRampTexture();
  IDirect3DPixelShader9* shader = nullptr;
  ASSERT_EQ(device->CreatePixelShader(kGreyLevelTokens.data(), &shader), D3D_OK);

  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
  device->SetFVF(0x144);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetTexture(0, texture);
  ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);

  // The weights sum to 1, so for a grey texel with equal red, green and blue the weighted sum is
  // the grey value itself. Column x therefore has luminance 4 * x.
  const float weights[4] = {0.299f, 0.587f, 0.114f, 0.0f};
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  // The shader and its constant are bound before Apply. Because the block recorded neither, Apply
  // has to leave them in place for the band values below to appear.
  ASSERT_EQ(device->SetPixelShader(shader), D3D_OK);
  ASSERT_EQ(device->SetPixelShaderConstantF(0, weights, 1), D3D_OK);
  ASSERT_EQ(block->Apply(), D3D_OK);
  const std::vector<ScreenVertex> quad = Quad(64, 32);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(ScreenVertex)),
            D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);

  const std::string path = ::testing::TempDir() + "device_present_snapshot.png";
  // The earlier file is removed first so that a stale snapshot cannot pass if Present fails to
  // write one. The variable is set only around this Present call.
  std::remove(path.c_str());
  setenv("LUMAGRID_SNAPSHOT", path.c_str(), 1);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  unsetenv("LUMAGRID_SNAPSHOT");

  UINT width = 0, height = 0;
  // If the file is missing or unreadable, the vector is empty and both sizes stay 0, so the
  // assertions below stop the test before rgba is indexed.
  const std::vector<BYTE> rgba = ReadRgbaPng(path, width, height);
  ASSERT_EQ(width, 64u);
  ASSERT_EQ(height, 32u);
  for (int x = 0; x < 64; ++x) {
    const int grey = 4 * x;  // luminance of the column, in 255ths
    // Each run of 16 columns maps to one value: columns 0-15 expect 0, 16-31 expect 28, 32-47
    // expect 113, and 48-63 expect 255. 28 and 113 are 255·(1/3)² and 255·(2/3)² rounded down. For
    // example, column 40 has grey 160, which falls in the 128 band and expects 113.
    const BYTE expected = grey >= 192 ? 255 : grey >= 128 ? 113 : grey >= 64 ? 28 : 0;
    const BYTE* pixel = &rgba[(std::size_t{17} * 64 + x) * 4];
    EXPECT_EQ(pixel[0], expected) << "column " << x;
    EXPECT_EQ(pixel[1], expected) << "column " << x;
    EXPECT_EQ(pixel[3], 255) << "the presented picture is opaque";
  }
  block->Release();
  shader->Release();
  texture->Release();
}

// Source-alpha blending onto a 32-bit target has a one-pass path; with an
// alpha test that passes everything the same draw takes the general one. A
// random texture blended over a random target gives the same bytes on both.
TEST_F(DeviceDrawing, SourceAlphaBlendingGivesTheBytesOfTheGeneralPath) {
  IDirect3DTexture9* below = NoiseTexture(1);
  IDirect3DTexture9* above = NoiseTexture(2);
  const std::vector<ScreenVertex> quad = Quad(64, 32);
  // The lambda sets every state the draw uses, so the second call differs from the first only in
  // the alpha test. The unblended first quad overwrites the whole target with the lower texture,
  // so both runs blend over identical bytes without a Clear.
  const auto draw = [&](bool alphaTest) {
    device->SetFVF(0x144);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetTexture(0, below);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(ScreenVertex));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest ? TRUE : FALSE);
    // D3DCMP_ALWAYS passes every pixel, so enabling the test changes which path draws but never
    // which pixels are written.
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    device->SetTexture(0, above);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(ScreenVertex));
    EXPECT_EQ(device->EndScene(), D3D_OK);
    return BackBufferBytes();
  };
  const std::vector<BYTE> onePass = draw(false);
  const std::vector<BYTE> general = draw(true);
  EXPECT_EQ(onePass, general);
  device->SetTexture(0, nullptr);
  above->Release();
  below->Release();
}

TEST_F(DeviceDrawing, CreatePixelShaderRefusesMalformedStreams) {
  std::vector<DWORD> wrongVersion = kGreyLevelTokens;
  wrongVersion[0] = 0xFFFF0300;
  std::vector<DWORD> unknownOpcode = kGreyLevelTokens;
  unknownOpcode[27] = 0x0200000C;  // slt, no pixel shader instruction
  std::vector<DWORD> badRegister = kGreyLevelTokens;
  badRegister[28] = 0x800F000C;  // r12
  for (const auto& tokens : {wrongVersion, unknownOpcode, badRegister}) {
    // The non-null sentinel shows that a refused call writes nullptr rather than leaving the
    // pointer untouched.
    IDirect3DPixelShader9* shader = reinterpret_cast<IDirect3DPixelShader9*>(1);
    EXPECT_EQ(device->CreatePixelShader(tokens.data(), &shader), D3DERR_INVALIDCALL);
    EXPECT_EQ(shader, nullptr);
  }
}

// Draws are refused outside a scene and Present is refused inside one. A rect count of 1 with a
// null rect array is refused, while clearing depth works because the fixture asks for an automatic
// depth-stencil surface.
TEST_F(DeviceDrawing, SceneRulesOfDrawingAndPresenting) {
  const std::vector<ScreenVertex> quad = Quad(64, 32);
  device->SetFVF(0x144);
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(ScreenVertex)),
            D3DERR_INVALIDCALL);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(ScreenVertex)),
            D3D_OK);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  EXPECT_EQ(device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->EndScene(), D3D_OK);
}

}  // namespace
