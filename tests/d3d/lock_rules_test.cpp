/*
 * Checks when textures, surfaces and volume textures made through the DeviceTest fixture's device
 * may be locked. Whether a lock succeeds depends on pool and usage, on whether the resource is
 * already locked, and on the rectangle or box staying inside the level. For block-compressed
 * formats, rectangle edges must also lie on 4-texel blocks. Successful locks are unlocked again,
 * and an unlock without a matching lock is refused.
 */
#include <gtest/gtest.h>

#include "tests/d3d/device_fixture.h"

namespace {

// One table row: a pool and usage pair, and whether level 0 of a 16x16 texture made with them may
// be locked.
struct TextureLockCase {
  D3DPOOL pool;
  DWORD usage;
  bool lockable;
};

class TextureLockRules : public DeviceTest,
                         public ::testing::WithParamInterface<TextureLockCase> {};

TEST_P(TextureLockRules, LockableByPoolAndUsage) {
  const TextureLockCase& c = GetParam();
  IDirect3DTexture9* texture = MakeTexture(16, 16, 1, c.usage, D3DFMT_A8R8G8B8, c.pool);
  ASSERT_NE(texture, nullptr);
  D3DLOCKED_RECT locked{};
  // Whole-level lock with no flags; a refusal must be D3DERR_INVALIDCALL, and an accepted lock
  // must return a non-null pointer.
  HRESULT result = texture->LockRect(0, &locked, nullptr, 0);
  EXPECT_EQ(result, c.lockable ? D3D_OK : D3DERR_INVALIDCALL);
  if (c.lockable) {
    EXPECT_NE(locked.pBits, nullptr);
    // Unlock only after an accepted lock, since unlocking a level that is not locked is itself
    // refused.
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
  }
  texture->Release();
}

// In the default pool only the dynamic texture locks; managed, system-memory and scratch textures
// lock.
INSTANTIATE_TEST_SUITE_P(
    Pools, TextureLockRules,
    ::testing::Values(TextureLockCase{D3DPOOL_DEFAULT, 0, false},
                      TextureLockCase{D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC, true},
                      TextureLockCase{D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, false},
                      TextureLockCase{D3DPOOL_MANAGED, 0, true},
                      TextureLockCase{D3DPOOL_SYSTEMMEM, 0, true},
                      TextureLockCase{D3DPOOL_SYSTEMMEM, D3DUSAGE_DYNAMIC, true},
                      TextureLockCase{D3DPOOL_SCRATCH, 0, true}));

using SurfaceLocks = DeviceTest;

TEST_F(SurfaceLocks, RenderTargetsBackBufferAndDepthBuffers) {
  IDirect3DSurface9* lockable = nullptr;
  IDirect3DSurface9* fixed = nullptr;
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* depth = nullptr;
  // Same size and format; only the lockable argument differs between the two render targets.
  ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE,
                                       &lockable, nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &fixed,
                                       nullptr),
            D3D_OK);
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(lockable->LockRect(&locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(lockable->UnlockRect(), D3D_OK);
  EXPECT_EQ(fixed->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
  // Without D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, and D24X8 is no lockable depth format.
  EXPECT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
  EXPECT_EQ(depth->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
  // Each surface fetched or created here holds a reference that must be released.
  for (IDirect3DSurface9* surface : {lockable, fixed, back, depth}) surface->Release();
}

TEST_F(SurfaceLocks, RefusesBadLocksAndUnlocks) {
  IDirect3DTexture9* texture = MakeTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
  D3DLOCKED_RECT locked{};
  // On the 16x16 level, right 17 passes the edge, reversed has right below left, and negative
  // starts left of 0.
  const RECT outside = {8, 8, 17, 12};
  const RECT reversed = {8, 8, 4, 12};
  const RECT negative = {-1, 0, 4, 4};
  // Nothing is locked yet.
  EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL);
  EXPECT_EQ(surface->LockRect(nullptr, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(surface->LockRect(&locked, &outside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(surface->LockRect(&locked, &reversed, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(surface->LockRect(&locked, &negative, 0), D3DERR_INVALIDCALL);
  // Discarding needs a dynamic resource.
  EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);
  // The one accepted lock in this test; while it is held, further locks on this level are refused.
  EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK), D3D_OK);
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
  // Texture level 0 is the surface already locked.
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  // The texture has only one level.
  EXPECT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(surface->UnlockRect(), D3D_OK);
  // The lock was already released.
  EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL);
  surface->Release();
  texture->Release();
}

TEST_F(SurfaceLocks, DiscardOnDynamicTextures) {
  IDirect3DTexture9* texture =
      MakeTexture(16, 16, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
  D3DLOCKED_RECT locked{};
  // DISCARD with READONLY is refused, while DISCARD with NOSYSLOCK on a dynamic default-pool
  // texture is accepted.
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD | D3DLOCK_READONLY),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
  EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
  texture->Release();
}

TEST_F(SurfaceLocks, CompressedRectanglesLieOnBlocks) {
  IDirect3DTexture9* texture = MakeTexture(12, 8, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED);
  struct Case {
    RECT rect;
    bool accepted;
  };
  // 12x8 DXT5 is 3 by 2 blocks of 4x4 texels; rectangles whose edges are all multiples of 4, such
  // as {4, 0, 12, 8}, are accepted, and a left of 2, top of 1, right of 6 or bottom of 7 is
  // refused.
  const Case cases[] = {
      {{4, 4, 8, 8}, true},  {{4, 0, 12, 8}, true}, {{0, 0, 12, 8}, true}, {{2, 0, 8, 4}, false},
      {{0, 1, 4, 4}, false}, {{0, 0, 6, 4}, false}, {{0, 0, 4, 7}, false},
  };
  for (const Case& c : cases) {
    D3DLOCKED_RECT locked{};
    HRESULT result = texture->LockRect(0, &locked, &c.rect, 0);
    EXPECT_EQ(result, c.accepted ? D3D_OK : D3DERR_INVALIDCALL)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    // Only an accepted lock is unlocked.
    if (SUCCEEDED(result)) texture->UnlockRect(0);
  }
  texture->Release();
}

TEST_F(SurfaceLocks, VolumesFollowThePoolRules) {
  IDirect3DVolumeTexture9* fixed = nullptr;
  IDirect3DVolumeTexture9* dynamic = nullptr;
  ASSERT_EQ(
      device->CreateVolumeTexture(8, 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &fixed, nullptr),
      D3D_OK);
  ASSERT_EQ(device->CreateVolumeTexture(8, 8, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, &dynamic, nullptr),
            D3D_OK);
  D3DLOCKED_BOX locked{};
  // The volume is 4 slices deep, so back 5 is outside, while inside spans slices 1 and 2.
  const D3DBOX deep = {0, 0, 8, 8, 2, 5};
  const D3DBOX inside = {2, 2, 6, 6, 1, 3};
  // A non-dynamic default-pool volume is not lockable.
  EXPECT_EQ(fixed->LockBox(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(dynamic->LockBox(0, &locked, &deep, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(dynamic->LockBox(0, &locked, &inside, 0), D3D_OK);
  // The box is already locked.
  EXPECT_EQ(dynamic->LockBox(0, &locked, &inside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(dynamic->UnlockBox(0), D3D_OK);
  // Second unlock of the same level is refused.
  EXPECT_EQ(dynamic->UnlockBox(0), D3DERR_INVALIDCALL);
  fixed->Release();
  dynamic->Release();
}

}  // namespace
