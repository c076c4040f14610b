// Texture requests fitted against the software device and its profiles.
#include <gtest/gtest.h>

#include <cstdint>

#include "d3d/d3d9.h"
#include "d3d/testing/runtime_testing.h"
#include "pixel/choose_device_format.h"
#include "pixel/fit_texture_request.h"
#include "pixel/format_table.h"

namespace {

// Holds at most one Direct3D object and one device at a time. Device replaces any earlier pair,
// and TearDown releases whatever remains, so a failed test still resets the profile for the next
// one.
class FitTextureRequestTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  // A device of the profile ("" is the default device).
  IDirect3DDevice9* Device(const char* profile) {
    // Releases the previous pair first, so the new profile applies to freshly created objects
    // rather than ones built under the old profile.
    Close();
    // The profile is set before Direct3DCreate9, and the tests below see its limits only through
    // the device created next.
    SetDeviceProfileForTesting(profile);
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_NE(direct3d_, nullptr);
    D3DPRESENT_PARAMETERS present{};
    present.BackBufferWidth = 16;
    present.BackBufferHeight = 16;
    present.BackBufferFormat = D3DFMT_A8R8G8B8;
    present.BackBufferCount = 1;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.Windowed = TRUE;
    // Any non-null handle value works here, because no window is created.
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x1234});
    // This is EXPECT rather than ASSERT, so if creation fails the test goes on with device_ still
    // null.
    EXPECT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &device_),
              D3D_OK);
    return device_;
  }

  void Close() {
    if (device_) {
      // A count of zero means nothing else still holds a reference to the device once the test
      // lets go of it.
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (direct3d_) {
      EXPECT_EQ(direct3d_->Release(), 0u);
    }
    // Nulling both pointers lets Close run twice, from Device and from TearDown, without a second
    // Release.
    device_ = nullptr;
    direct3d_ = nullptr;
    SetDeviceProfileForTesting(nullptr);
  }

  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
};

// An in/out copy of the fitted arguments: Fit loads the request into it and returns what
// FitTextureRequest wrote back.
struct Fitted {
  UINT width;
  UINT height;
  UINT depth;
  UINT levels;
  D3DFORMAT format;
};

// The defaults describe a managed 2D texture of depth 1 with no usage flags. The helper expects
// S_OK, so refused requests call FitTextureRequest directly.
Fitted Fit(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, D3DFORMAT format,
           DWORD usage = 0, D3DRESOURCETYPE type = D3DRTYPE_TEXTURE, D3DPOOL pool = D3DPOOL_MANAGED,
           UINT depth = 1) {
  Fitted f{width, height, depth, levels, format};
  EXPECT_EQ(FitTextureRequest(device, &f.width, &f.height, &f.depth, &f.levels, usage, &f.format,
                              pool, type),
            S_OK);
  return f;
}

TEST_F(FitTextureRequestTest, NothingGivenIsA256SquareWithAFullChain) {
  // All-ones values mean "not given", even for usage. The result is a 256x256 texture of depth 1
  // in A8R8G8B8, with a full chain of 9 levels from 256 down to 1.
  const Fitted f = Fit(Device(""), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, D3DFMT_UNKNOWN, 0xFFFFFFFF,
                       D3DRTYPE_TEXTURE, D3DPOOL_MANAGED, 0xFFFFFFFF);
  EXPECT_EQ(f.width, 256u);
  EXPECT_EQ(f.height, 256u);
  EXPECT_EQ(f.depth, 1u);
  EXPECT_EQ(f.levels, 9u);
  EXPECT_EQ(f.format, D3DFMT_A8R8G8B8);
  // Null places read as not given; a missing height takes the width.
  UINT width = 40;
  D3DFORMAT format = D3DFMT_L8;
  EXPECT_EQ(FitTextureRequest(device_, &width, nullptr, nullptr, nullptr, 0, &format,
                              D3DPOOL_DEFAULT, D3DRTYPE_TEXTURE),
            S_OK);
  EXPECT_EQ(width, 40u);
  EXPECT_EQ(format, D3DFMT_L8);
  // The reverse case also holds: a missing width takes the height, 24.
  const Fitted heightOnly = Fit(device_, 0xFFFFFFFF, 24, 1, D3DFMT_A8R8G8B8);
  EXPECT_EQ(heightOnly.width, 24u);
  // Zero sizes are raised to 1.
  const Fitted zero = Fit(device_, 0, 0, 1, D3DFMT_A8R8G8B8);
  EXPECT_EQ(zero.width, 1u);
  EXPECT_EQ(zero.height, 1u);
}

TEST_F(FitTextureRequestTest, PowerOfTwoDevicesRoundUpUnlessOneLevelIsConditional) {
  // Under pow2, 100 rounds up to 128 and 60 up to 64. A level count of 0 then gives the full chain
  // of the larger side, 128 down to 1, which is 8 levels.
  Fitted f = Fit(Device("pow2"), 100, 60, 0, D3DFMT_A8R8G8B8);
  EXPECT_EQ(f.width, 128u);
  EXPECT_EQ(f.height, 64u);
  EXPECT_EQ(f.levels, 8u);
  // Conditional non-power-of-two support keeps 100x60 only for a single level. The two-level
  // request below, on the same device, still rounds up.
  f = Fit(Device("pow2,nonpow2conditional"), 100, 60, 1, D3DFMT_A8R8G8B8);
  EXPECT_EQ(f.width, 100u);
  EXPECT_EQ(f.height, 60u);
  EXPECT_EQ(f.levels, 1u);
  f = Fit(device_, 100, 60, 2, D3DFMT_A8R8G8B8);
  EXPECT_EQ(f.width, 128u);
  EXPECT_EQ(f.height, 64u);
  EXPECT_EQ(f.levels, 2u);
}

TEST_F(FitTextureRequestTest, SizesAreLimitedByTheDevice) {
  // Only the side over the limit is clamped: 1000 becomes 256 while 100 stays, so the aspect ratio
  // is not kept.
  Fitted f = Fit(Device("maxtexture=256"), 1000, 100, 1, D3DFMT_A8R8G8B8);
  EXPECT_EQ(f.width, 256u);
  EXPECT_EQ(f.height, 100u);
  // A volume on the same device clamps its depth as well as its width, so 900 becomes 256.
  f = Fit(device_, 300, 300, 1, D3DFMT_A8R8G8B8, 0, D3DRTYPE_VOLUMETEXTURE, D3DPOOL_MANAGED, 900);
  EXPECT_EQ(f.width, 256u);
  EXPECT_EQ(f.depth, 256u);
  // Square-only shrinks 64x16 to the smaller side, 16x16.
  f = Fit(Device("squareonly"), 64, 16, 1, D3DFMT_A8R8G8B8);
  EXPECT_EQ(f.width, 16u);
  EXPECT_EQ(f.height, 16u);
  // The scratch pool is not limited and keeps any format.
  f = Fit(Device("maxtexture=256"), 1000, 100, 1, D3DFMT_R8G8B8, 0, D3DRTYPE_TEXTURE,
          D3DPOOL_SCRATCH);
  EXPECT_EQ(f.width, 1000u);
  EXPECT_EQ(f.format, D3DFMT_R8G8B8);
  // An unknown format in the scratch pool becomes A8R8G8B8, and a level count of 0 gives the full
  // chain of 8, 4, 2 and 1, which is 4 levels.
  f = Fit(device_, 8, 8, 0, D3DFMT_UNKNOWN, 0, D3DRTYPE_TEXTURE, D3DPOOL_SCRATCH);
  EXPECT_EQ(f.format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(f.levels, 4u);
}

TEST_F(FitTextureRequestTest, BlockFormatsCubesAndLevelCounts) {
  IDirect3DDevice9* device = Device("");
  // DXT1 sizes round up to a multiple of 4, so 6 becomes 8 and 2 becomes 4.
  Fitted f = Fit(device, 6, 6, 1, D3DFMT_DXT1);
  EXPECT_EQ(f.width, 8u);
  EXPECT_EQ(f.height, 8u);
  f = Fit(device, 2, 2, 1, D3DFMT_DXT1);
  EXPECT_EQ(f.width, 4u);
  EXPECT_EQ(f.height, 4u);
  // A cube takes the larger side for both sides, so 64x32 becomes 64x64.
  f = Fit(device, 64, 32, 1, D3DFMT_A8R8G8B8, 0, D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(f.width, 64u);
  EXPECT_EQ(f.height, 64u);
  // A 128x32 texture has a full chain of 8 levels, because the chain follows the larger side. Both
  // 0 and 20 give 8, and smaller requests are kept as they are.
  const std::pair<UINT, UINT> levelCases[] = {{0, 8}, {3, 3}, {20, 8}, {1, 1}};
  for (const auto& [requested, expected] : levelCases) {
    EXPECT_EQ(Fit(device, 128, 32, requested, D3DFMT_A8R8G8B8).levels, expected) << requested;
  }
  EXPECT_EQ(Fit(device, 128, 32, 3, D3DFMT_A8R8G8B8, D3DUSAGE_AUTOGENMIPMAP).levels, 0u);
  EXPECT_EQ(Fit(device, 128, 32, 1, D3DFMT_A8R8G8B8, D3DUSAGE_AUTOGENMIPMAP).levels, 1u);
  // A volume's chain also follows its depth.
  EXPECT_EQ(
      Fit(device, 4, 4, 0, D3DFMT_A8R8G8B8, 0, D3DRTYPE_VOLUMETEXTURE, D3DPOOL_MANAGED, 64).levels,
      7u);
}

TEST_F(FitTextureRequestTest, RefusedRequestsWriteNothing) {
  UINT width = 10;
  D3DFORMAT format = D3DFMT_A8R8G8B8;
  // A null device is refused before anything is written.
  EXPECT_EQ(FitTextureRequest(nullptr, &width, nullptr, nullptr, nullptr, 0, &format,
                              D3DPOOL_MANAGED, D3DRTYPE_TEXTURE),
            D3DERR_INVALIDCALL);
  IDirect3DDevice9* device = Device("");
  // D3DUSAGE_WRITEONLY is refused for a texture, and so is a pool value outside those the function
  // takes.
  EXPECT_EQ(FitTextureRequest(device, &width, nullptr, nullptr, nullptr, D3DUSAGE_WRITEONLY,
                              &format, D3DPOOL_MANAGED, D3DRTYPE_TEXTURE),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(FitTextureRequest(device, &width, nullptr, nullptr, nullptr, 0, &format,
                              static_cast<D3DPOOL>(4), D3DRTYPE_TEXTURE),
            D3DERR_INVALIDCALL);
  // Unlike the earlier refusals, a depth format returns D3DERR_NOTAVAILABLE rather than
  // D3DERR_INVALIDCALL.
  format = D3DFMT_D16;  // depth formats make no textures
  EXPECT_EQ(FitTextureRequest(device, &width, nullptr, nullptr, nullptr, 0, &format,
                              D3DPOOL_MANAGED, D3DRTYPE_TEXTURE),
            D3DERR_NOTAVAILABLE);
  // After all four refusals, the width and the format still hold their caller values.
  EXPECT_EQ(width, 10u);
  EXPECT_EQ(format, D3DFMT_D16);
}

TEST_F(FitTextureRequestTest, DeviceChoosesAmongTheFormatsItAccepts) {
  // With A8R8G8B8 removed from this device, each request gets the closest format the device still
  // accepts.
  IDirect3DDevice9* device = Device("noformat=A8R8G8B8");
  auto choose = [&](D3DFORMAT format, DWORD usage = 0) {
    return ChooseDeviceFormat(device, usage, D3DRTYPE_TEXTURE, LookupPixelFormat(format));
  };
  // A8R8G8B8 moves to its channel-swapped twin. The 48-bit private format moves to A16B16G16R16,
  // and a vertex texture query accepts nothing, so it answers UNKNOWN.
  EXPECT_EQ(choose(D3DFMT_A8R8G8B8), D3DFMT_A8B8G8R8);
  EXPECT_EQ(choose(D3DFMT_R8G8B8), D3DFMT_X8R8G8B8);
  EXPECT_EQ(choose(D3DFMT_P8), D3DFMT_A8B8G8R8);  // no palette textures on this device
  EXPECT_EQ(choose(D3DFMT_L8), D3DFMT_L8);
  EXPECT_EQ(choose(PrivateR16G16B16), D3DFMT_A16B16G16R16);
  EXPECT_EQ(choose(D3DFMT_A8R8G8B8, D3DUSAGE_QUERY_VERTEXTEXTURE), D3DFMT_UNKNOWN);
}

}  // namespace
