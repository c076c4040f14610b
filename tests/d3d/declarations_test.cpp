/*
 * Checks that the Direct3D 9 declarations keep the public API's values: result codes,
 * four-character format codes, the world transform state, combined vertex format flags and the
 * pixel shader version macro. It also checks that D3DMATRIX's named fields alias its rows and that
 * D3DCAPS9 has its expected size.
 */
#include <gtest/gtest.h>

#include "d3d/d3d9.h"
#include "d3d/d3d9_shader_tokens.h"

namespace {

TEST(Declarations, ResultCodesAndFourCharacterFormats) {
  EXPECT_EQ(static_cast<DWORD>(D3DERR_INVALIDCALL), 0x8876086Cu);
  EXPECT_EQ(static_cast<DWORD>(D3DERR_NOTAVAILABLE), 0x8876086Au);
  EXPECT_EQ(static_cast<DWORD>(D3DERR_DEVICELOST), 0x88760868u);
  EXPECT_EQ(static_cast<DWORD>(D3DERR_WASSTILLDRAWING), 0x8876021Cu);
  EXPECT_EQ(static_cast<DWORD>(D3DFMT_DXT1), 0x31545844u);
  EXPECT_EQ(static_cast<DWORD>(D3DFMT_R8G8_B8G8), 0x47424752u);
  EXPECT_EQ(static_cast<DWORD>(D3DFMT_G8R8_G8B8), 0x42475247u);
  EXPECT_EQ(static_cast<DWORD>(D3DFMT_UYVY), 0x59565955u);
  EXPECT_EQ(D3DTS_WORLD, 256u);
  EXPECT_EQ(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0x144u);
  EXPECT_EQ(D3DPS_VERSION(2, 0), 0xFFFF0200u);
}

TEST(Declarations, MatrixElementsAliasRows) {
  D3DMATRIX matrix{};
  // Field _42 is row 4, column 2, so it shares storage with m[3][1].
  matrix._42 = 5.0f;
  EXPECT_EQ(matrix.m[3][1], 5.0f);
  EXPECT_EQ(sizeof(D3DCAPS9), 304u);
}

}  // namespace
