/*
 * Tests the device-backed fill functions and GenerateMipLevels on the DeviceTest fixture, which
 * supplies device and MakeTexture. FillSurfaceFromMemory converts a memory block, given format,
 * pitch and source rectangle, into a surface; FillSurfaceFromSurface copies between surfaces of
 * any pool, including one surface onto itself. The fixture's Level, ReadL8 and FillL8 wrap the
 * level lookup, a read-back that drops row padding, and a fill from packed L8 bytes. Every test
 * releases each surface and texture it obtains.
 */
#include "pixel/surface_fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "../d3d/device_fixture.h"
#include "pixel/generate_mip_levels.h"

namespace {

class SurfaceFillTest : public DeviceTest {
 protected:
  // GetSurfaceLevel adds a reference, so the caller must Release the returned surface.
  IDirect3DSurface9* Level(IDirect3DTexture9* texture, UINT level) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(level, &surface), D3D_OK);
    return surface;
  }

  // The L8 bytes of one level, row after row.
  std::vector<BYTE> ReadL8(IDirect3DTexture9* texture, UINT level) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<BYTE> bytes;
    for (UINT y = 0; y < desc.Height; ++y) {
      const BYTE* row = static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch;
      bytes.insert(bytes.end(), row, row + desc.Width);
    }
    texture->UnlockRect(level);
    return bytes;
  }

  HRESULT FillL8(IDirect3DSurface9* surface, const std::vector<BYTE>& pixels, UINT width,
                 UINT height, FilterWord filter) {
    const RECT source{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    // For packed L8 bytes the width is also the source pitch, and the source rectangle covers the
    // whole buffer.
    return FillSurfaceFromMemory(surface, nullptr, nullptr, pixels.data(), D3DFMT_L8, width,
                                 nullptr, &source, filter, 0);
  }
};

TEST_F(SurfaceFillTest, FromMemoryChecksItsFilterAndConverts) {
  IDirect3DTexture9* texture = MakeTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  IDirect3DSurface9* surface = Level(texture, 0);
  const std::vector<BYTE> pixels = {0, 50, 100, 150, 200, 250, 255, 1};
  EXPECT_EQ(FillL8(surface, pixels, 4, 2, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(FillL8(surface, pixels, 4, 2, 6), D3DERR_INVALIDCALL);
  // A null source rectangle is refused even with a valid filter.
  EXPECT_EQ(FillSurfaceFromMemory(surface, nullptr, nullptr, pixels.data(), D3DFMT_L8, 4, nullptr,
                                  nullptr, kDefaultFilter, 0),
            D3DERR_INVALIDCALL);
  ASSERT_EQ(FillL8(surface, pixels, 4, 2, kDefaultFilter), S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* row = static_cast<const DWORD*>(locked.pBits);
  // Pixel 1 is 50, or 0x32, copied into red, green and blue with alpha 0xFF; pixel 3 is 150, or
  // 0x96.
  EXPECT_EQ(row[1], 0xFF323232u);
  EXPECT_EQ(row[3], 0xFF969696u);
  texture->UnlockRect(0);
  surface->Release();
  texture->Release();
}

TEST_F(SurfaceFillTest, ColourKeyedPixelsBecomeTransparentBlack) {
  IDirect3DTexture9* texture = MakeTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  IDirect3DSurface9* surface = Level(texture, 0);
  const DWORD pixels[] = {0xFFFF00FFu, 0xFF102030u};
  const RECT source{0, 0, 2, 1};
  // The first pixel equals the key and must become 0; the pitch of 8 bytes holds the two 4-byte
  // pixels.
  ASSERT_EQ(FillSurfaceFromMemory(surface, nullptr, nullptr, pixels, D3DFMT_X8R8G8B8, 8, nullptr,
                                  &source, ScaleNone, 0xFFFF00FFu),
            S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(static_cast<const DWORD*>(locked.pBits)[0], 0u);
  EXPECT_EQ(static_cast<const DWORD*>(locked.pBits)[1], 0xFF102030u);
  texture->UnlockRect(0);
  surface->Release();
  texture->Release();
}

TEST_F(SurfaceFillTest, CopyOntoItselfReadsTheOldPixels) {
  IDirect3DTexture9* texture = MakeTexture(8, 1, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED);
  IDirect3DSurface9* surface = Level(texture, 0);
  ASSERT_EQ(FillL8(surface, {1, 2, 3, 4, 5, 6, 7, 8}, 8, 1, ScaleNone), S_OK);
  // The two rectangles overlap in columns 2 and 3.
  const RECT from{0, 0, 4, 1}, to{2, 0, 6, 1};
  ASSERT_EQ(FillSurfaceFromSurface(surface, nullptr, &to, surface, nullptr, &from, ScaleNone, 0),
            S_OK);
  // Column 4 gets 3, the old value of column 2; a copy done in place from left to right would
  // already have overwritten column 2 with 1.
  EXPECT_EQ(ReadL8(texture, 0), (std::vector<BYTE>{1, 2, 1, 2, 3, 4, 7, 8}));
  surface->Release();
  texture->Release();
}

TEST_F(SurfaceFillTest, DefaultPoolSurfacesCopyWithAndWithoutTheDevice) {
  const D3DFORMAT format = D3DFMT_X8R8G8B8;
  IDirect3DTexture9* staging = MakeTexture(4, 4, 1, 0, format, D3DPOOL_SYSTEMMEM);
  IDirect3DTexture9* first = MakeTexture(4, 4, 1, 0, format, D3DPOOL_DEFAULT);
  IDirect3DTexture9* second = MakeTexture(4, 4, 1, 0, format, D3DPOOL_DEFAULT);
  IDirect3DTexture9* readBack = MakeTexture(4, 4, 1, 0, format, D3DPOOL_SYSTEMMEM);
  IDirect3DSurface9* stagingSurface = Level(staging, 0);
  IDirect3DSurface9* firstSurface = Level(first, 0);
  IDirect3DSurface9* secondSurface = Level(second, 0);
  IDirect3DSurface9* readBackSurface = Level(readBack, 0);
  std::vector<BYTE> pixels(16);
  for (int i = 0; i < 16; ++i) pixels[i] = static_cast<BYTE>(i * 10);
  ASSERT_EQ(FillL8(stagingSurface, pixels, 4, 4, ScaleNone), S_OK);
  // System memory to default pool, then default to default: the device copies.
  ASSERT_EQ(FillSurfaceFromSurface(firstSurface, nullptr, nullptr, stagingSurface, nullptr, nullptr,
                                   ScaleNone, 0),
            S_OK);
  ASSERT_EQ(FillSurfaceFromSurface(secondSurface, nullptr, nullptr, firstSurface, nullptr, nullptr,
                                   ScalePoint, 0),
            S_OK);
  // The box filter goes through locks (here through a copy) and the copier.
  ASSERT_EQ(FillSurfaceFromSurface(readBackSurface, nullptr, nullptr, secondSurface, nullptr,
                                   nullptr, ScaleBox, 0),
            S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(readBack->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (UINT i = 0; i < 16; ++i) {
    const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) +
                                                     (i / 4) * locked.Pitch);
    // The X byte is masked off; multiplying by 0x010101 repeats a grey byte into all three
    // channels, so 30 must read as 0x1E1E1E.
    EXPECT_EQ(row[i % 4] & 0xFFFFFFu, pixels[i] * 0x010101u) << i;
  }
  readBack->UnlockRect(0);
  // Surfaces are released before the textures they belong to.
  for (IUnknown* object :
       std::initializer_list<IUnknown*>{stagingSurface, firstSurface, secondSurface,
                                        readBackSurface, staging, first, second, readBack}) {
    object->Release();
  }
}

TEST_F(SurfaceFillTest, MipsOfPowerOfTwoSizesCascadeWithTheBoxFilter) {
  IDirect3DTexture9* texture = MakeTexture(4, 4, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED);
  // Passing 0 levels to MakeTexture gives the full chain for 4x4: 4, 2 and 1.
  ASSERT_EQ(texture->GetLevelCount(), 3u);
  IDirect3DSurface9* top = Level(texture, 0);
  // Level 1 averages to 1.5 and 2.5 (rounded to 2 and 3); level 2 made from
  // level 1 is then 2.5 -> 3, where the top level alone would give 2.
  ASSERT_EQ(FillL8(top, {1, 2, 2, 3, 1, 2, 2, 3, 1, 2, 2, 3, 1, 2, 2, 3}, 4, 4, ScaleNone), S_OK);
  // The third argument is the level to start from; both it and the filter take their defaults
  // here.
  ASSERT_EQ(GenerateMipLevels(texture, nullptr, kDefaultFilter, kDefaultFilter), S_OK);
  EXPECT_EQ(ReadL8(texture, 1), (std::vector<BYTE>{2, 3, 2, 3}));
  EXPECT_EQ(ReadL8(texture, 2), (std::vector<BYTE>{3}));
  // From the last level there is nothing to make; past it is an error.
  EXPECT_EQ(GenerateMipLevels(texture, nullptr, 2, kDefaultFilter), S_OK);
  EXPECT_EQ(GenerateMipLevels(texture, nullptr, 3, kDefaultFilter), D3DERR_INVALIDCALL);
  top->Release();
  texture->Release();
}

TEST_F(SurfaceFillTest, MipsOfOtherSizesComeFromTheTopLevel) {
  IDirect3DTexture9* texture = MakeTexture(100, 60, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED);
  const UINT levels = texture->GetLevelCount();
  // A 100-wide texture has a chain of 100, 50, 25, 12, 6, 3 and 1, so 7 levels.
  ASSERT_EQ(levels, 7u);
  IDirect3DSurface9* top = Level(texture, 0);
  // A flat picture must stay flat at every level, whatever level each is made from.
  ASSERT_EQ(FillL8(top, std::vector<BYTE>(100 * 60, 90), 100, 60, ScaleNone), S_OK);
  ASSERT_EQ(GenerateMipLevels(texture, nullptr, kDefaultFilter, kDefaultFilter), S_OK);
  for (UINT level = 1; level < levels; ++level) {
    for (BYTE value : ReadL8(texture, level)) ASSERT_EQ(value, 90) << "level " << level;
  }
  top->Release();
  texture->Release();
}

TEST_F(SurfaceFillTest, EveryCubeFaceIsFiltered) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device->CreateCubeTexture(8, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  const UINT levels = cube->GetLevelCount();
  for (UINT face = 0; face < 6; ++face) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface), D3D_OK);
    const RECT source{0, 0, 8, 8};
    // Each face gets its own value, 10, 50, 90, 130, 170 and 210, so any mixing between faces
    // would show at the smallest level.
    const std::vector<BYTE> pixels(64, static_cast<BYTE>(40 * face + 10));
    ASSERT_EQ(FillSurfaceFromMemory(surface, nullptr, nullptr, pixels.data(), D3DFMT_L8, 8, nullptr,
                                    &source, ScaleNone, 0),
              S_OK);
    surface->Release();
  }
  // Only the last argument differs from the 2D tests: the triangle filter.
  ASSERT_EQ(GenerateMipLevels(cube, nullptr, kDefaultFilter, ScaleTriangle), S_OK);
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), levels - 1, &locked, nullptr,
                             D3DLOCK_READONLY),
              D3D_OK);
    // The 1x1 last level of each face must still hold that face's value.
    EXPECT_EQ(*static_cast<const BYTE*>(locked.pBits), 40 * face + 10) << "face " << face;
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), levels - 1);
  }
  cube->Release();
}

}  // namespace
