// A device with a back buffer to draw sprites on, and ways to read it back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "include/sprite_renderer.h"
#include "tests/d3d/device_fixture.h"

class SpriteTest : public ::testing::Test {
 protected:
  // The profile is set before the runtime and device are created; an ASSERT here returns only from
  // this helper, and TearDown releases just the members that were actually set.
  void MakeDevice(const char* profile, UINT width, UINT height) {
    SetDeviceProfileForTesting(profile);
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS present = TestPresentParameters(width, height);
    ASSERT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, TestWindow(),
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &device),
              D3D_OK);
    ASSERT_EQ(CreateSpriteRenderer(device, &sprite), S_OK);
    // Every test draws inside one scene.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Recorded for ReadBackBuffer, which sizes its copy surface from them.
    width_ = width;
    height_ = height;
  }

  // Released in reverse order of creation, and each Release must return 0, so a test that still
  // holds a reference fails here; EndScene closes the scene begun in MakeDevice, and the runtime
  // must end with no live objects.
  void TearDown() override {
    if (sprite) {
      EXPECT_EQ(sprite->Release(), 0u);
    }
    if (device) {
      device->EndScene();
      EXPECT_EQ(device->Release(), 0u);
    }
    if (direct3d) {
      EXPECT_EQ(direct3d->Release(), 0u);
    }
    SetDeviceProfileForTesting(nullptr);
    EXPECT_EQ(LiveRuntimeObjectCount(), 0u);
  }

  // A managed texture filled by `texel(x, y)`.
  template <typename Texel>
  IDirect3DTexture9* MakeTexture(UINT width, UINT height, D3DFORMAT format, Texel texel) {
    // One level, no usage flags, and the managed pool, so level 0 can be locked directly; the
    // failures are EXPECTs, so the texture is still used afterwards.
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(
        device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y) {
      // Rows are found through the lock's Pitch rather than width * 4, since a row can be padded;
      // each texel is written as one 32-bit value.
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < width; ++x) row[x] = texel(x, y);
    }
    texture->UnlockRect(0);
    return texture;
  }

  // Only the colour target is cleared; the depth 1.0 and stencil 0 are ignored without
  // D3DCLEAR_ZBUFFER.
  void Clear(D3DCOLOR color) { device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0); }

  // The back buffer as A8R8G8B8 values, row after row.
  std::vector<DWORD> ReadBackBuffer() {
    // The back buffer is copied with GetRenderTargetData into a system-memory surface of the same
    // size and read row by row through Pitch; pixel (x, y) ends up at index y * width_ + x, so a
    // 16 x 16 target gives 256 values.
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* copy = nullptr;
    std::vector<DWORD> pixels;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(device->CreateOffscreenPlainSurface(width_, height_, D3DFMT_A8R8G8B8,
                                                  D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(backBuffer, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < height_; ++y) {
      const auto* row =
          reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
      pixels.insert(pixels.end(), row, row + width_);
    }
    copy->UnlockRect();
    copy->Release();
    backBuffer->Release();
    return pixels;
  }

  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  SpriteRenderer* sprite = nullptr;
  UINT width_ = 0;
  UINT height_ = 0;
};
