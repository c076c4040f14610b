#include <gtest/gtest.h>

#include "tests/d3d/device_fixture.h"

namespace {

struct PitchCase {
  D3DFORMAT format;
  UINT width;
  INT pitch;
  // Offset of the pixel at (blockX, blockY) from the start of the surface.
  UINT x;
  UINT y;
  ptrdiff_t offset;
};

class Pitches : public DeviceTest, public ::testing::WithParamInterface<PitchCase> {};

// Scratch surfaces take every format, so one table covers them all.
TEST_P(Pitches, RowPitchAndLockedAddress) {
  const PitchCase& c = GetParam();
  IDirect3DTexture9* texture = MakeTexture(c.width, 8, 1, 0, c.format, D3DPOOL_SCRATCH);
  ASSERT_NE(texture, nullptr);
  D3DLOCKED_RECT whole{};
  ASSERT_EQ(texture->LockRect(0, &whole, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(whole.Pitch, c.pitch);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  const RECT corner = {static_cast<LONG>(c.x), static_cast<LONG>(c.y), static_cast<LONG>(c.width),
                       8};
  D3DLOCKED_RECT part{};
  ASSERT_EQ(texture->LockRect(0, &part, &corner, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), c.offset);
  EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Pitches,
    ::testing::Values(
        // Rows of plain formats are rounded up to 4 bytes.
        PitchCase{D3DFMT_L8, 5, 8, 1, 2, 2 * 8 + 1}, PitchCase{D3DFMT_R5G6B5, 3, 8, 1, 1, 8 + 2},
        PitchCase{D3DFMT_R8G8B8, 5, 16, 2, 1, 16 + 6},
        PitchCase{D3DFMT_A8R8G8B8, 3, 12, 2, 3, 3 * 12 + 8},
        PitchCase{D3DFMT_A16B16G16R16, 3, 24, 1, 1, 24 + 8},
        PitchCase{D3DFMT_A32B32G32R32F, 3, 48, 2, 0, 32},
        // Block formats: one row of 4 x 4 blocks per pitch.
        PitchCase{D3DFMT_DXT1, 12, 24, 4, 4, 24 + 8}, PitchCase{D3DFMT_DXT3, 8, 32, 4, 4, 32 + 16},
        PitchCase{D3DFMT_DXT5, 16, 64, 8, 0, 32},
        // Pair formats: 2 bytes a pixel, an odd width padded to the pair.
        PitchCase{D3DFMT_YUY2, 5, 12, 2, 1, 12 + 4}, PitchCase{D3DFMT_UYVY, 4, 8, 2, 0, 4},
        PitchCase{D3DFMT_R8G8_B8G8, 6, 12, 4, 2, 24 + 8},
        PitchCase{D3DFMT_G8R8_G8B8, 3, 8, 0, 1, 8}));

using SmallLevels = DeviceTest;

// Levels of a compressed texture below 4 x 4 still hold one whole block.
TEST_F(SmallLevels, CompressedMipsKeepWholeBlocks) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED);
  ASSERT_EQ(texture->GetLevelCount(), 4u);
  for (UINT level = 1; level < 4; ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 8) << level;
    static_cast<BYTE*>(locked.pBits)[7] = 0xAB;  // the whole block is writable
    EXPECT_EQ(texture->UnlockRect(level), D3D_OK);
  }
  texture->Release();
}

}  // namespace
