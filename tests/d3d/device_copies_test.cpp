/*
 * Exercises the device's copy operations: UpdateSurface, UpdateTexture, StretchRect and
 * GetRenderTargetData. Each test builds surfaces or textures on the device that DeviceTest
 * provides and fills source pixels through LockRect. It then copies and reads chosen pixels back
 * through a read-only lock. Besides the copied values, the tests check the D3DERR_INVALIDCALL
 * refusals for wrong pools, formats, rectangles, filters and locked levels. Each test releases the
 * objects it made at its end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tests/d3d/device_fixture.h"

namespace {

class DeviceCopies : public DeviceTest {
 protected:
  // A lockable render target of 32-bit pixels.
  IDirect3DSurface9* MakeTarget(UINT width, UINT height) {
    IDirect3DSurface9* surface = nullptr;
    // The TRUE argument makes the target lockable, which Fill and PixelAt need. The last test
    // makes a target with FALSE to reach the read-back path instead.
    EXPECT_EQ(device->CreateRenderTarget(width, height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                         TRUE, &surface, nullptr),
              D3D_OK);
    return surface;
  }

  // Writes pixel(x, y) into every pixel of the surface. Each row address comes from Pitch rather
  // than from the width, since a row may be padded.
  static void Fill(IDirect3DSurface9* surface, DWORD (*pixel)(UINT x, UINT y)) {
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y) {
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < desc.Width; ++x) row[x] = pixel(x, y);
    }
    surface->UnlockRect();
  }

  // Reads one 32-bit pixel at byte offset y * Pitch + 4 * x through a read-only lock, then unlocks
  // the surface.
  static DWORD PixelAt(IDirect3DSurface9* surface, UINT x, UINT y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD value = 0;
    std::memcpy(&value, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x, 4);
    surface->UnlockRect();
    return value;
  }
};

// Encodes a pixel's own position: opaque alpha, y in bits 8 to 15 and x in bits 0 to 7. For
// example, Coordinates(2, 3) is 0xFF000302, so a value read back tells which source pixel it came
// from.
DWORD Coordinates(UINT x, UINT y) {
  return 0xFF000000u | (y << 8) | x;
}

TEST_F(DeviceCopies, UpdateSurfaceFromSystemMemory) {
  IDirect3DSurface9* source = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source,
                                                nullptr),
            D3D_OK);
  Fill(source, Coordinates);
  IDirect3DSurface9* target = MakeTarget(8, 8);
  // The rectangle {2, 3, 5, 7} is 3 wide and 4 high. Placed at (4, 1), it covers target x 4 to 6
  // and y 1 to 4.
  const RECT part = {2, 3, 5, 7};
  const POINT at = {4, 1};
  ASSERT_EQ(device->UpdateSurface(source, &part, target, &at), D3D_OK);
  // The destination point takes the rectangle's top-left pixel.
  EXPECT_EQ(PixelAt(target, 4, 1), Coordinates(2, 3));
  // Target (6, 4) is two across and three down from (4, 1), so it holds source (4, 6).
  EXPECT_EQ(PixelAt(target, 6, 4), Coordinates(4, 6));
  // The pixels just left and right of the copied block keep the target's initial zero.
  EXPECT_EQ(PixelAt(target, 3, 1), 0u);
  EXPECT_EQ(PixelAt(target, 7, 4), 0u);
  // Placed at (6, 6), the 3 x 4 block would reach x 9 and y 10, outside the 8 x 8 target, so the
  // call is refused.
  const POINT late = {6, 6};
  EXPECT_EQ(device->UpdateSurface(source, &part, target, &late), D3DERR_INVALIDCALL);
  // Only system memory to the default pool.
  EXPECT_EQ(device->UpdateSurface(target, nullptr, source, nullptr), D3DERR_INVALIDCALL);
  // A null destination surface is refused.
  EXPECT_EQ(device->UpdateSurface(source, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  source->Release();
  target->Release();
}

// DXT1 data moves in 4 x 4 blocks, so a destination point off the block grid is refused.
TEST_F(DeviceCopies, UpdateSurfaceMovesWholeBlocks) {
  IDirect3DTexture9* staging = MakeTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM);
  IDirect3DTexture9* target = MakeTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_DXT1, D3DPOOL_DEFAULT);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(staging->LockRect(0, &locked, nullptr, 0), D3D_OK);
  static_cast<BYTE*>(locked.pBits)[0] = 0x5A;  // first byte of block (0, 0)
  staging->UnlockRect(0);
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* dest = nullptr;
  staging->GetSurfaceLevel(0, &source);
  target->GetSurfaceLevel(0, &dest);
  const RECT block = {0, 0, 4, 4};
  // An x of 2 is not a multiple of 4.
  const POINT misaligned = {2, 4};
  const POINT aligned = {4, 4};
  EXPECT_EQ(device->UpdateSurface(source, &block, dest, &misaligned), D3DERR_INVALIDCALL);
  ASSERT_EQ(device->UpdateSurface(source, &block, dest, &aligned), D3D_OK);
  ASSERT_EQ(dest->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Block (1, 1) starts one block row down, at Pitch, and one 8-byte DXT1 block across, so its
  // first byte sits at Pitch + 8.
  EXPECT_EQ(static_cast<BYTE*>(locked.pBits)[locked.Pitch + 8], 0x5A);  // block (1, 1)
  dest->UnlockRect();
  source->Release();
  dest->Release();
  staging->Release();
  target->Release();
}

TEST_F(DeviceCopies, UpdateTextureCopiesEveryLevel) {
  // A level count of 0 gives the full chain, 8, 4, 2 and 1, which is the four levels the loops
  // write and read.
  IDirect3DTexture9* staging = MakeTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
  IDirect3DTexture9* target =
      MakeTexture(8, 8, 0, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  // Each level gets its own first pixel, so a level copied into the wrong place would show.
  for (UINT level = 0; level < 4; ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(staging->LockRect(level, &locked, nullptr, 0), D3D_OK);
    *static_cast<DWORD*>(locked.pBits) = 0xC0DE0000u + level;
    staging->UnlockRect(level);
  }
  ASSERT_EQ(device->UpdateTexture(staging, target), D3D_OK);
  for (UINT level = 0; level < 4; ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(target->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<DWORD*>(locked.pBits), 0xC0DE0000u + level);
    target->UnlockRect(level);
  }
  // A copy from the default pool back to system memory is refused.
  EXPECT_EQ(device->UpdateTexture(target, staging), D3DERR_INVALIDCALL);
  IDirect3DTexture9* other =
      MakeTexture(8, 8, 0, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
  // A destination of another pixel format is refused.
  EXPECT_EQ(device->UpdateTexture(staging, other), D3DERR_INVALIDCALL);
  D3DLOCKED_RECT locked{};
  // While a level of the source is still locked, UpdateTexture is refused. The lock is dropped
  // after the check.
  staging->LockRect(1, &locked, nullptr, 0);
  EXPECT_EQ(device->UpdateTexture(staging, target), D3DERR_INVALIDCALL);
  staging->UnlockRect(1);
  other->Release();
  staging->Release();
  target->Release();
}

// A larger source texture serves a smaller destination from the level of
// matching size.
TEST_F(DeviceCopies, UpdateTextureMatchesLevelsBySize) {
  // The 16 x 16 chain runs 16, 8, 4, 2 and 1, so its level 2 is 4 x 4. That matches the target's
  // only level, so the pixel written there must arrive.
  IDirect3DTexture9* staging = MakeTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
  IDirect3DTexture9* target =
      MakeTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(staging->LockRect(2, &locked, nullptr, 0), D3D_OK);
  *static_cast<DWORD*>(locked.pBits) = 0x12345678u;
  staging->UnlockRect(2);
  ASSERT_EQ(device->UpdateTexture(staging, target), D3D_OK);
  ASSERT_EQ(target->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(*static_cast<DWORD*>(locked.pBits), 0x12345678u);
  target->UnlockRect(0);
  staging->Release();
  target->Release();
}

TEST_F(DeviceCopies, StretchRectCopiesAndScales) {
  IDirect3DSurface9* source = MakeTarget(4, 4);
  IDirect3DSurface9* target = MakeTarget(8, 8);
  Fill(source, Coordinates);
  // The source's left half, x 0 to 1 and y 0 to 3, goes to the same-sized target area x 5 to 6 and
  // y 2 to 5. So target (6, 5) holds source (1, 3).
  const RECT left = {0, 0, 2, 4};
  const RECT placed = {5, 2, 7, 6};
  ASSERT_EQ(device->StretchRect(source, &left, target, &placed, D3DTEXF_NONE), D3D_OK);
  EXPECT_EQ(PixelAt(target, 6, 5), Coordinates(1, 3));
  // Copying the whole 4 x 4 source onto the whole 8 x 8 target with point sampling doubles each
  // pixel. Target (7, 6) comes from (3, 3) and target (2, 5) from (1, 2).
  ASSERT_EQ(device->StretchRect(source, nullptr, target, nullptr, D3DTEXF_POINT), D3D_OK);
  EXPECT_EQ(PixelAt(target, 7, 6), Coordinates(3, 3));
  EXPECT_EQ(PixelAt(target, 2, 5), Coordinates(1, 2));
  // Shrinking back reads one pixel of a 2 x 2 block in which every pixel holds the same source
  // value. Source (1, 2) therefore gets its own value back.
  ASSERT_EQ(device->StretchRect(target, nullptr, source, nullptr, D3DTEXF_POINT), D3D_OK);
  EXPECT_EQ(PixelAt(source, 1, 2), Coordinates(1, 2));
  source->Release();
  target->Release();
}

TEST_F(DeviceCopies, StretchRectFiltersLinearly) {
  IDirect3DSurface9* source = MakeTarget(2, 1);
  IDirect3DSurface9* target = MakeTarget(4, 1);
  // The left pixel is opaque black and the right one is 0xFF8040FF.
  Fill(source, [](UINT x, UINT) -> DWORD { return x == 0 ? 0xFF000000u : 0xFF8040FFu; });
  ASSERT_EQ(device->StretchRect(source, nullptr, target, nullptr, D3DTEXF_LINEAR), D3D_OK);
  // Destination centres 0.5, 1.5, 2.5, 3.5 fall at source -0.25, 0.25, 0.75,
  // 1.25: clamped, a quarter, three quarters, clamped.
  EXPECT_EQ(PixelAt(target, 0, 0), 0xFF000000u);
  // A quarter of the right pixel's channels: 0x80 / 4 is 0x20, 0x40 / 4 is 0x10, and 255 / 4 =
  // 63.75 rounds to 0x40.
  EXPECT_EQ(PixelAt(target, 1, 0), 0xFF201040u);
  // Three quarters: 0x80 gives 0x60, 0x40 gives 0x30, and 255 * 0.75 = 191.25 rounds to 0xBF.
  EXPECT_EQ(PixelAt(target, 2, 0), 0xFF6030BFu);
  EXPECT_EQ(PixelAt(target, 3, 0), 0xFF8040FFu);
  source->Release();
  target->Release();
}

// Each field of a 16-bit target blends on its own, the unused bit as well.
TEST_F(DeviceCopies, StretchRectFiltersSixteenBitFieldsLinearly) {
  IDirect3DSurface9* surfaces[2] = {};
  for (UINT k = 0; k < 2; ++k) {
    // With k = 0 the call makes the 2 x 1 source, and with k = 1 the 4 x 1 destination.
    ASSERT_EQ(device->CreateRenderTarget(2 + 2 * k, 1, D3DFMT_X1R5G5B5, D3DMULTISAMPLE_NONE, 0,
                                         TRUE, &surfaces[k], nullptr),
              D3D_OK);
  }
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(surfaces[0]->LockRect(&locked, nullptr, 0), D3D_OK);
  // The source ends are all zeros and all ones, the unused top bit included.
  const std::uint16_t ends[2] = {0x0000, 0xFFFF};
  std::memcpy(locked.pBits, ends, sizeof(ends));
  surfaces[0]->UnlockRect();
  ASSERT_EQ(device->StretchRect(surfaces[0], nullptr, surfaces[1], nullptr, D3DTEXF_LINEAR),
            D3D_OK);
  ASSERT_EQ(surfaces[1]->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  std::uint16_t stretched[4] = {};
  std::memcpy(stretched, locked.pBits, sizeof(stretched));
  surfaces[1]->UnlockRect();
  // A quarter of 31 rounds to 8 and of the X bit to 0; three quarters to 23 and 1.
  const std::uint16_t expected[4] = {0x0000, 0x2108, 0xDEF7, 0xFFFF};
  // 0x2108 holds 8 in each 5-bit field with the top bit 0, and 0xDEF7 holds 23 in each with the
  // top bit 1.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(stretched[x], expected[x]) << x;
  for (IDirect3DSurface9* surface : surfaces) surface->Release();
}

TEST_F(DeviceCopies, StretchRectRefusals) {
  IDirect3DSurface9* target = MakeTarget(8, 8);
  IDirect3DSurface9* other = nullptr;
  ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, TRUE, &other,
                                       nullptr),
            D3D_OK);
  IDirect3DSurface9* system = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system,
                                                nullptr),
            D3D_OK);
  IDirect3DSurface9* compressed = nullptr;
  ASSERT_EQ(
      device->CreateOffscreenPlainSurface(8, 8, D3DFMT_DXT1, D3DPOOL_DEFAULT, &compressed, nullptr),
      D3D_OK);
  IDirect3DSurface9* compressedTarget = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 16, D3DFMT_DXT1, D3DPOOL_DEFAULT,
                                                &compressedTarget, nullptr),
            D3D_OK);
  const RECT outside = {0, 0, 9, 8};
  const RECT empty = {2, 2, 2, 4};
  const RECT offBlock = {0, 0, 6, 4};
  // A surface cannot be both source and destination.
  EXPECT_EQ(device->StretchRect(target, nullptr, target, nullptr, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  // A copy from A8R8G8B8 to R5G6B5 is refused.
  EXPECT_EQ(device->StretchRect(target, nullptr, other, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  // A system-memory source is refused.
  EXPECT_EQ(device->StretchRect(system, nullptr, target, nullptr, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  // A source rectangle 9 wide goes past the 8-pixel surface.
  EXPECT_EQ(device->StretchRect(target, &outside, other, nullptr, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  // A rectangle whose left equals its right has no width and is refused.
  EXPECT_EQ(device->StretchRect(target, &empty, other, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  // The anisotropic filter is refused.
  EXPECT_EQ(device->StretchRect(target, nullptr, other, nullptr, D3DTEXF_ANISOTROPIC),
            D3DERR_INVALIDCALL);
  // Compressed surfaces are copied block for block, never stretched.
  EXPECT_EQ(device->StretchRect(compressed, nullptr, compressedTarget, nullptr, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  // A right edge of 6 is not on the 4-pixel block grid.
  EXPECT_EQ(device->StretchRect(compressed, &offBlock, compressedTarget, &offBlock, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  // An aligned block of the same size in both surfaces is accepted.
  const RECT block = {4, 4, 8, 8};
  EXPECT_EQ(device->StretchRect(compressed, &block, compressedTarget, &block, D3DTEXF_NONE),
            D3D_OK);
  for (IDirect3DSurface9* surface : {target, other, system, compressed, compressedTarget}) {
    surface->Release();
  }
}

TEST_F(DeviceCopies, RenderTargetDataReachesSystemMemory) {
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                       &target, nullptr),
            D3D_OK);
  IDirect3DSurface9* staging = MakeTarget(4, 4);
  Fill(staging, Coordinates);
  // A non-lockable target is read back through StretchRect and GetRenderTargetData.
  ASSERT_EQ(device->StretchRect(staging, nullptr, target, nullptr, D3DTEXF_NONE), D3D_OK);
  IDirect3DSurface9* system = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system,
                                                nullptr),
            D3D_OK);
  // GetRenderTargetData copies the default-pool target into the system-memory surface. The reverse
  // direction is refused below.
  ASSERT_EQ(device->GetRenderTargetData(target, system), D3D_OK);
  EXPECT_EQ(PixelAt(system, 3, 2), Coordinates(3, 2));
  EXPECT_EQ(device->GetRenderTargetData(system, target), D3DERR_INVALIDCALL);
  for (IDirect3DSurface9* surface : {target, staging, system}) surface->Release();
}

}  // namespace
