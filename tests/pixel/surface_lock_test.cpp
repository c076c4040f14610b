/*
 * Tests SurfaceLock, which locks a rectangle of a surface or a box of a volume and describes the
 * result in a PixelBox: a data pointer, a row pitch, the requested box relative to that pointer,
 * and an extent. Locks are widened to whole compressed blocks and YUY2 pixel pairs, rectangles
 * outside the surface are refused, and default-pool surfaces are reached through a copy that is
 * written back only when a writable lock ends with the SurfaceLock's scope. LockOffset measures
 * where a partial lock lands against a lock of the whole surface.
 */
#include "pixel/surface_lock.h"

#include <gtest/gtest.h>

#include "../d3d/device_fixture.h"

namespace {

class SurfaceLockTest : public DeviceTest {
 protected:
  // Locks `rect` of a fresh scratch surface and reports the box and how far
  // the locked data lies from the surface's first byte.
  void LockOffset(D3DFORMAT format, UINT width, UINT height, RECT rect, PixelBounds* box,
                  ptrdiff_t* offset, UINT* pitch) {
    // Scratch textures can be locked directly, so the offset measures only the widening, not a
    // copy.
    IDirect3DTexture9* texture = MakeTexture(width, height, 1, 0, format, D3DPOOL_SCRATCH);
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    D3DLOCKED_RECT whole{};
    // The whole surface is locked just to learn its first byte and pitch, then unlocked before
    // SurfaceLock takes its own lock.
    ASSERT_EQ(surface->LockRect(&whole, nullptr, D3DLOCK_READONLY), D3D_OK);
    BYTE* base = static_cast<BYTE*>(whole.pBits);
    surface->UnlockRect();
    {
      SurfaceLock lock;
      PixelBox pixels{};
      // The inner scope ends the SurfaceLock before the surface and texture are released.
      ASSERT_EQ(lock.LockSurfaceRect(&pixels, surface, nullptr, &rect, 0, 0), S_OK);
      *box = pixels.box;
      *offset = pixels.data - base;
      *pitch = static_cast<UINT>(whole.Pitch);
    }
    surface->Release();
    texture->Release();
  }
};

TEST_F(SurfaceLockTest, PartialLocksAlignToBlocksAndPairs) {
  PixelBounds box{};
  ptrdiff_t offset = 0;
  UINT pitch = 0;
  // DXT1: (5, 5, 10, 10) locks (4, 4, 12, 12): one block row down, one block
  // of 8 bytes across.
  LockOffset(D3DFMT_DXT1, 16, 16, {5, 5, 10, 10}, &box, &offset, &pitch);
  EXPECT_EQ(box.left, 1u);
  EXPECT_EQ(box.top, 1u);
  // The box is relative to the widened origin at 4: 5 - 4 = 1 and 10 - 4 = 6.
  EXPECT_EQ(box.right, 6u);
  EXPECT_EQ(box.bottom, 6u);
  EXPECT_EQ(offset, static_cast<ptrdiff_t>(pitch) + 8);

  // Starting inside the first block and reaching the far edges: the whole surface.
  LockOffset(D3DFMT_DXT5, 16, 16, {1, 0, 16, 16}, &box, &offset, &pitch);
  EXPECT_EQ(box.left, 1u);
  EXPECT_EQ(box.right, 16u);
  // The widened rectangle starts at the corner, so the data pointer is the surface's first byte.
  EXPECT_EQ(offset, 0);

  // YUY2: (3, 2, 7, 4) locks (2, 2, 8, 4).
  LockOffset(D3DFMT_YUY2, 16, 8, {3, 2, 7, 4}, &box, &offset, &pitch);
  EXPECT_EQ(box.left, 1u);
  EXPECT_EQ(box.top, 0u);
  EXPECT_EQ(box.right, 5u);
  EXPECT_EQ(box.bottom, 2u);
  // Two rows down plus two 2-byte pixels across gives 2 * pitch + 4; the box is measured from (2,
  // 2).
  EXPECT_EQ(offset, static_cast<ptrdiff_t>(2 * pitch) + 4);
}

TEST_F(SurfaceLockTest, RefusesRectanglesOutsideTheSurface) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
  SurfaceLock lock;
  PixelBox pixels{};
  // In turn: left past right, right past the width of 8, a negative left, and top past bottom.
  for (RECT rect : {RECT{4, 0, 2, 8}, RECT{0, 0, 9, 8}, RECT{-1, 0, 4, 4}, RECT{0, 5, 8, 4}}) {
    EXPECT_EQ(lock.LockSurfaceRect(&pixels, surface, nullptr, &rect, 0, 0), D3DERR_INVALIDCALL);
  }
  surface->Release();
  texture->Release();
}

TEST_F(SurfaceLockTest, UnlockableSurfacesGoThroughACopyWrittenBackOnRelease) {
  IDirect3DTexture9* texture = MakeTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
  {
    SurfaceLock lock;
    PixelBox pixels{};
    ASSERT_EQ(lock.LockSurfaceRect(&pixels, surface, nullptr, nullptr, 0, 0), S_OK);
    for (UINT y = 0; y < 4; ++y) {
      auto* row = reinterpret_cast<DWORD*>(pixels.data + y * pixels.rowPitch);
      // Each pixel stores its row in the second byte and its column in the lowest byte, under an
      // alpha of 0xFF.
      for (UINT x = 0; x < 4; ++x) row[x] = 0xFF000000u | (y << 8) | x;
    }
  }
  {
    // A read-only lock through a copy sees the written pixels and writes nothing back.
    SurfaceLock lock;
    PixelBox pixels{};
    const RECT rect{1, 1, 3, 3};
    ASSERT_EQ(lock.LockSurfaceRect(&pixels, surface, nullptr, &rect, 0, LockReadOnly), S_OK);
    // pixels.data points at the widened origin, so the box's top and left locate the requested
    // corner at (1, 1).
    auto* row = reinterpret_cast<DWORD*>(pixels.data + pixels.box.top * pixels.rowPitch);
    EXPECT_EQ(row[pixels.box.left], 0xFF000101u);
    // This write goes into the read-only copy and must not reach the surface.
    row[pixels.box.left] = 0;
  }
  {
    SurfaceLock lock;
    PixelBox pixels{};
    ASSERT_EQ(lock.LockSurfaceRect(&pixels, surface, nullptr, nullptr, 0, LockReadOnly), S_OK);
    // Row 1, column 1 still holds its written value, so the read-only lock wrote nothing back.
    EXPECT_EQ(reinterpret_cast<DWORD*>(pixels.data + pixels.rowPitch)[1], 0xFF000101u);
  }
  surface->Release();
  texture->Release();
}

TEST_F(SurfaceLockTest, DefaultPoolVolumesCannotBeLocked) {
  IDirect3DVolumeTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                        nullptr),
            D3D_OK);
  IDirect3DVolume9* volume = nullptr;
  ASSERT_EQ(texture->GetVolumeLevel(0, &volume), D3D_OK);
  SurfaceLock lock;
  PixelBox pixels{};
  // Unlike surfaces, a default-pool volume gets no copy path and is refused.
  EXPECT_EQ(lock.LockVolumeBox(&pixels, volume, nullptr, nullptr, 0, 0), D3DERR_INVALIDCALL);
  volume->Release();
  texture->Release();
}

TEST_F(SurfaceLockTest, VolumeBoxesAreRelativeToTheLockedOrigin) {
  IDirect3DVolumeTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateVolumeTexture(8, 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                        nullptr),
            D3D_OK);
  IDirect3DVolume9* volume = nullptr;
  ASSERT_EQ(texture->GetVolumeLevel(0, &volume), D3D_OK);
  SurfaceLock lock;
  PixelBox pixels{};
  const D3DBOX box{2, 3, 6, 7, 1, 3};
  ASSERT_EQ(lock.LockVolumeBox(&pixels, volume, nullptr, &box, 0, 0), S_OK);
  EXPECT_EQ(pixels.box.left, 0u);
  EXPECT_EQ(pixels.box.right, 4u);
  EXPECT_EQ(pixels.box.back, 2u);
  // The box is measured from the locked origin, so left 2 becomes 0, right 6 becomes 4 and back 3
  // becomes 2, while the extent's back is 4, the volume's depth.
  EXPECT_EQ(pixels.extent.back, 4u);
  const D3DBOX outside{0, 0, 8, 8, 2, 5};
  // A back of 5 goes past the depth of 4.
  EXPECT_EQ(lock.LockVolumeBox(&pixels, volume, nullptr, &outside, 0, 0), D3DERR_INVALIDCALL);
  volume->Release();
  texture->Release();
}

}  // namespace
