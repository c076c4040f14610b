/*
 * Checks how the device builds texture, cube and volume chains and how it validates creation
 * arguments, all through the DeviceTest fixture's device. The chain tests compare level counts and
 * per-level sizes with side-halving. They lock levels to check pitches and offsets, and they
 * follow surfaces back to their container. A parameterised suite sends CreateTexture one
 * single-level case at a time and expects a texture exactly when the expected result is a success
 * code.
 */
#include <gtest/gtest.h>

#include "tests/d3d/device_fixture.h"

namespace {

using TextureChains = DeviceTest;

TEST_F(TextureChains, PlainChainHalvesEachSide) {
  // Level count 0 asks for the full chain. Each side halves, rounding down and stopping at 1,
  // until both sides are 1, so 40 x 12 gives widths 40, 20, 10, 5, 2, 1 and heights 12, 6, 3, 1,
  // 1, 1: six levels.
  IDirect3DTexture9* texture = MakeTexture(40, 12, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED);
  ASSERT_EQ(texture->GetLevelCount(), 6u);
  const UINT widths[] = {40, 20, 10, 5, 2, 1};
  const UINT heights[] = {12, 6, 3, 1, 1, 1};
  for (UINT level = 0; level < 6; ++level) {
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, widths[level]);
    EXPECT_EQ(desc.Height, heights[level]);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
  }
  D3DSURFACE_DESC desc{};
  EXPECT_EQ(texture->GetLevelDesc(6, &desc), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->GetLevelDesc(0, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->GetType(), D3DRTYPE_TEXTURE);
  IDirect3DTexture9* tooMany = nullptr;
  // Seven levels exceed the six this size allows, and the refused call leaves the output pointer
  // null.
  EXPECT_EQ(
      device->CreateTexture(40, 12, 7, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tooMany, nullptr),
      D3DERR_INVALIDCALL);
  EXPECT_EQ(tooMany, nullptr);
  texture->Release();
}

TEST_F(TextureChains, SurfacesKnowTheirTexture) {
  IDirect3DTexture9* texture = MakeTexture(16, 16, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
  // The texture has only levels 0 and 1, so level 2 is refused.
  EXPECT_EQ(texture->GetSurfaceLevel(2, &level), D3DERR_INVALIDCALL);
  void* container = nullptr;
  // GetContainer adds a reference to the container, which the test releases. Asking for the wrong
  // interface gives E_NOINTERFACE and sets the output to null.
  ASSERT_EQ(level->GetContainer(IID_IDirect3DTexture9, &container), D3D_OK);
  EXPECT_EQ(container, texture);
  static_cast<IDirect3DTexture9*>(container)->Release();
  EXPECT_EQ(level->GetContainer(IID_IDirect3DVolumeTexture9, &container), E_NOINTERFACE);
  EXPECT_EQ(container, nullptr);
  IDirect3DDevice9* owner = nullptr;
  // GetDevice also adds a reference, released right after the comparison.
  ASSERT_EQ(level->GetDevice(&owner), D3D_OK);
  EXPECT_EQ(owner, device);
  owner->Release();
  level->Release();
  texture->Release();
}

TEST_F(TextureChains, CubeFacesAndLevels) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device->CreateCubeTexture(16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr),
            D3D_OK);
  // A 16-texel cube has levels of 16, 8, 4, 2 and 1.
  ASSERT_EQ(cube->GetLevelCount(), 5u);
  EXPECT_EQ(cube->GetType(), D3DRTYPE_CUBETEXTURE);
  D3DLOCKED_RECT first{};
  D3DLOCKED_RECT last{};
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 2, &first, nullptr, 0), D3D_OK);
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 2, &last, nullptr, 0), D3D_OK);
  EXPECT_NE(first.pBits, last.pBits);  // every face has storage of its own
  // Level 2 is 4 texels wide at 4 bytes per A8R8G8B8 texel, so its pitch is 16 bytes.
  EXPECT_EQ(first.Pitch, 16);
  cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, 2);
  cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 2);
  IDirect3DSurface9* face = nullptr;
  ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 4, &face), D3D_OK);
  D3DSURFACE_DESC desc{};
  face->GetDesc(&desc);
  // Level 4 is the 1 x 1 bottom of the chain.
  EXPECT_EQ(desc.Width, 1u);
  void* container = nullptr;
  ASSERT_EQ(face->GetContainer(IID_IDirect3DCubeTexture9, &container), D3D_OK);
  EXPECT_EQ(container, cube);
  static_cast<IDirect3DCubeTexture9*>(container)->Release();
  face->Release();
  // Face indices run 0 to 5 and levels 0 to 4, so face 6 and level 5 are refused.
  EXPECT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, &face),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 5, &face), D3DERR_INVALIDCALL);
  cube->Release();
}

TEST_F(TextureChains, VolumeChainAndPitches) {
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(device->CreateVolumeTexture(8, 4, 16, 0, 0, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &volume,
                                        nullptr),
            D3D_OK);
  // 8 x 4 x 16 halves to 4 x 2 x 8, 2 x 1 x 4, 1 x 1 x 2 and 1 x 1 x 1, five levels in all, with
  // each side stopping at 1.
  ASSERT_EQ(volume->GetLevelCount(), 5u);
  D3DVOLUME_DESC desc{};
  ASSERT_EQ(volume->GetLevelDesc(2, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, 2u);
  EXPECT_EQ(desc.Height, 1u);
  EXPECT_EQ(desc.Depth, 4u);
  EXPECT_EQ(desc.Type, D3DRTYPE_VOLUME);
  D3DLOCKED_BOX whole{};
  ASSERT_EQ(volume->LockBox(0, &whole, nullptr, 0), D3D_OK);
  // R5G6B5 takes 2 bytes per texel, so a row of 8 is 16 bytes and a slice of 4 rows is 64.
  EXPECT_EQ(whole.RowPitch, 16);
  EXPECT_EQ(whole.SlicePitch, 64);
  volume->UnlockBox(0);
  // The box is left 2, top 1, right 8, bottom 4, front 3, back 5. Its first texel therefore lies 3
  // slices, 1 row and 2 texels in: 3 × 64 + 16 + 2 × 2 = 212 bytes.
  const D3DBOX inner = {2, 1, 8, 4, 3, 5};
  D3DLOCKED_BOX part{};
  ASSERT_EQ(volume->LockBox(0, &part, &inner, 0), D3D_OK);
  EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 3 * 64 + 16 + 4);
  volume->UnlockBox(0);
  IDirect3DVolume9* level = nullptr;
  ASSERT_EQ(volume->GetVolumeLevel(4, &level), D3D_OK);
  EXPECT_EQ(volume->GetVolumeLevel(5, &level), D3DERR_INVALIDCALL);
  void* container = nullptr;
  ASSERT_EQ(level->GetContainer(IID_IDirect3DVolumeTexture9, &container), D3D_OK);
  EXPECT_EQ(container, volume);
  static_cast<IDirect3DVolumeTexture9*>(container)->Release();
  level->Release();
  volume->Release();
}

TEST_F(TextureChains, AutomaticMipmapsKeepTheTopLevel) {
  IDirect3DTexture9* texture =
      MakeTexture(64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  // With automatic mipmaps, only the top level is exposed.
  EXPECT_EQ(texture->GetLevelCount(), 1u);
  EXPECT_EQ(texture->GetAutoGenFilterType(), D3DTEXF_LINEAR);
  // NONE is refused as a generation filter, while POINT is accepted.
  EXPECT_EQ(texture->SetAutoGenFilterType(D3DTEXF_NONE), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->SetAutoGenFilterType(D3DTEXF_POINT), D3D_OK);
  texture->Release();
  IDirect3DTexture9* refused = nullptr;
  // With automatic mipmaps, an explicit level count other than 0 is refused, and so is the
  // system-memory pool.
  EXPECT_EQ(device->CreateTexture(64, 64, 3, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8,
                                  D3DPOOL_MANAGED, &refused, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateTexture(64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8,
                                  D3DPOOL_SYSTEMMEM, &refused, nullptr),
            D3DERR_INVALIDCALL);
}

// One CreateTexture call and the result it must return; what labels the failure message.
struct CreationCase {
  const char* what;
  UINT width;
  UINT height;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
  HRESULT expected;
};

class TextureCreation : public DeviceTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(TextureCreation, ChecksArguments) {
  const CreationCase& c = GetParam();
  IDirect3DTexture9* texture = nullptr;
  // Each case asks for a single level.
  EXPECT_EQ(
      device->CreateTexture(c.width, c.height, 1, c.usage, c.format, c.pool, &texture, nullptr),
      c.expected)
      << c.what;
  EXPECT_EQ(texture != nullptr, SUCCEEDED(c.expected)) << c.what;
  if (texture != nullptr) texture->Release();
}

// 16384 is the widest size accepted, and 16385 is refused. 65536 × 65536 texels of 16 bytes each
// need 2^36 bytes, and the all-ones sizes overflow a 32-bit product; both must give E_OUTOFMEMORY
// rather than a texture.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureCreation,
    ::testing::Values(
        CreationCase{"zero width", 0, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        CreationCase{"24-bit texture", 4, 4, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        CreationCase{"palettized texture", 4, 4, 0, D3DFMT_P8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        CreationCase{"24-bit scratch", 4, 4, 0, D3DFMT_R8G8B8, D3DPOOL_SCRATCH, D3D_OK},
        CreationCase{"unknown format", 4, 4, 0, static_cast<D3DFORMAT>(1234), D3DPOOL_SCRATCH,
                     D3DERR_INVALIDCALL},
        CreationCase{"compressed, not a multiple of 4", 6, 8, 0, D3DFMT_DXT1, D3DPOOL_MANAGED,
                     D3DERR_INVALIDCALL},
        CreationCase{"render target outside the default pool", 4, 4, D3DUSAGE_RENDERTARGET,
                     D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
        CreationCase{"render target in a texel-only format", 4, 4, D3DUSAGE_RENDERTARGET, D3DFMT_L8,
                     D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
        CreationCase{"dynamic managed", 4, 4, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                     D3DERR_INVALIDCALL},
        CreationCase{"query bits", 4, 4, D3DUSAGE_QUERY_FILTER, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                     D3DERR_INVALIDCALL},
        CreationCase{"unknown pool", 4, 4, 0, D3DFMT_A8R8G8B8, static_cast<D3DPOOL>(4),
                     D3DERR_INVALIDCALL},
        CreationCase{"wider than the device", 16385, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                     D3DERR_INVALIDCALL},
        CreationCase{"largest texture", 16384, 16384, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                     D3D_OK},
        CreationCase{"bytes beyond memory", 65536, 65536, 0, D3DFMT_A32B32G32R32F, D3DPOOL_SCRATCH,
                     E_OUTOFMEMORY},
        CreationCase{"sizes whose product overflows", 0xFFFFFFFF, 0xFFFFFFFF, 0,
                     D3DFMT_A32B32G32R32F, D3DPOOL_SCRATCH, E_OUTOFMEMORY}));

}  // namespace
