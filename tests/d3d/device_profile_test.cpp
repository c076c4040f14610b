/*
 * Checks what the runtime reports through CheckDeviceFormat, GetAdapterCount and the caps, first
 * for the default device and then under test profiles. Each profile fixture overrides Profile(),
 * which DeviceTest::SetUp passes to SetDeviceProfileForTesting before it creates the runtime
 * object and device. The profile therefore shapes both the reported caps and the resources the
 * device then agrees to create. The last test parses a profile string containing bad entries
 * without the fixture, and checks both the warnings and the entries that still take effect.
 */
#include <gtest/gtest.h>

#include "tests/d3d/device_fixture.h"

namespace {

// Queries the default HAL adapter with X8R8G8B8 as the adapter format, so the table rows vary only
// usage, resource type and format.
HRESULT CheckFormat(IDirect3D9* direct3d, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
  return direct3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage,
                                     type, format);
}

struct FormatCase {
  DWORD usage;
  D3DRESOURCETYPE type;
  D3DFORMAT format;
  HRESULT expected;
};

class FormatSupport : public DeviceTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatSupport, AnswersLikeATypicalDevice) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(CheckFormat(direct3d, c.usage, c.type, c.format), c.expected);
}

// The rows cover offered and refused texture formats, render-target and depth-stencil usages whose
// answer depends on the format, and query-only usages. D3DOK_NOAUTOGEN is a success code rather
// than a failure, and the made-up resource type 99 is refused as an invalid call rather than as
// unavailable.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatSupport,
    ::testing::Values(
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_DXT3, D3D_OK},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F, D3D_OK},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_L8, D3D_OK},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_V8U8, D3D_OK},
        FormatCase{0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_A4R4G4B4, D3D_OK},
        FormatCase{0, D3DRTYPE_CUBETEXTURE, D3DFMT_X8R8G8B8, D3D_OK},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8, D3DERR_NOTAVAILABLE},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_A8P8, D3DERR_NOTAVAILABLE},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_UYVY, D3DERR_NOTAVAILABLE},
        FormatCase{0, D3DRTYPE_TEXTURE, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
        FormatCase{D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, D3D_OK},
        FormatCase{D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_A1R5G5B5, D3D_OK},
        FormatCase{D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F,
                   D3DERR_NOTAVAILABLE},
        FormatCase{D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        FormatCase{D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        FormatCase{0, D3DRTYPE_SURFACE, D3DFMT_YUY2, D3D_OK},
        FormatCase{D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3DOK_NOAUTOGEN},
        FormatCase{D3DUSAGE_QUERY_FILTER, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        FormatCase{D3DUSAGE_QUERY_VERTEXTEXTURE, D3DRTYPE_TEXTURE, D3DFMT_R32F,
                   D3DERR_NOTAVAILABLE},
        FormatCase{0, static_cast<D3DRESOURCETYPE>(99), D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL}));

using AdapterChecks = DeviceTest;

// Only adapter 0 exists, so asking about adapter 1 is an invalid call. The reference device type
// and an A8R8G8B8 adapter format are well-formed questions that are answered with
// D3DERR_NOTAVAILABLE.
TEST_F(AdapterChecks, RefuseOtherAdaptersAndDeviceTypes) {
  EXPECT_EQ(direct3d->CheckDeviceFormat(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                        D3DFMT_A8R8G8B8),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                        D3DFMT_A8R8G8B8),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                        D3DFMT_A8R8G8B8),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(direct3d->GetAdapterCount(), 1u);
}

// By default no texture shape restriction bits are set, textures reach 16384 per side, and pixel
// shader 2.0 is reported. The runtime object's caps for the adapter carry the same texture caps as
// the device's.
TEST_F(AdapterChecks, DefaultCaps) {
  D3DCAPS9 caps{};
  ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
  const DWORD mips =
      D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP | D3DPTEXTURECAPS_MIPVOLUMEMAP;
  EXPECT_EQ(caps.TextureCaps & mips, mips);
  EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL |
                                D3DPTEXTURECAPS_SQUAREONLY | D3DPTEXTURECAPS_CUBEMAP_POW2 |
                                D3DPTEXTURECAPS_VOLUMEMAP_POW2),
            0u);
  EXPECT_EQ(caps.MaxTextureWidth, 16384u);
  EXPECT_EQ(caps.MaxTextureHeight, 16384u);
  EXPECT_EQ(caps.MaxVolumeExtent, 2048u);
  EXPECT_NE(caps.SrcBlendCaps & D3DPBLENDCAPS_SRCALPHA, 0u);
  EXPECT_NE(caps.DestBlendCaps & D3DPBLENDCAPS_INVSRCALPHA, 0u);
  EXPECT_NE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_CLIPTLVERTS, 0u);
  EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
  D3DCAPS9 adapterCaps{};
  ASSERT_EQ(direct3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &adapterCaps), D3D_OK);
  EXPECT_EQ(adapterCaps.TextureCaps, caps.TextureCaps);
}

// Each switch of the profile, seen through the caps, the format answers and
// the textures the device then creates.
class Pow2Profile : public DeviceTest {
  const char* Profile() const override { return "pow2"; }
};

TEST_F(Pow2Profile, RefusesOtherSizes) {
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_POW2, 0u);
  EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP_POW2, 0u);
  EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP_POW2, 0u);
  IDirect3DTexture9* texture = nullptr;
  // 100 is not a power of two, so the managed texture is refused. 128 x 64 with 0 levels, which
  // means a full mip chain, is accepted.
  EXPECT_EQ(
      device->CreateTexture(100, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3DERR_INVALIDCALL);
  ASSERT_EQ(
      device->CreateTexture(128, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3D_OK);
  texture->Release();
  // The scratch pool knows no device limits.
  ASSERT_EQ(
      device->CreateTexture(100, 60, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &texture, nullptr),
      D3D_OK);
  texture->Release();
}

class ConditionalProfile : public DeviceTest {
  const char* Profile() const override { return "nonpow2conditional"; }
};

// With both POW2 and NONPOW2CONDITIONAL set, a 100 x 60 texture is accepted with one level but
// refused with a full chain. A cube texture of edge 60 is refused even with one level.
TEST_F(ConditionalProfile, AllowsOtherSizesWithOneLevel) {
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_POW2, 0u);
  EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL, 0u);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device->CreateTexture(100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3D_OK);
  texture->Release();
  EXPECT_EQ(
      device->CreateTexture(100, 60, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3DERR_INVALIDCALL);
  IDirect3DCubeTexture9* cube = nullptr;
  EXPECT_EQ(device->CreateCubeTexture(60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr),
            D3DERR_INVALIDCALL);
}

class SquareAndSmallProfile : public DeviceTest {
  // A space after the comma is tolerated, and maxtexture lowers the volume extent along with width
  // and height.
  const char* Profile() const override { return "squareonly, maxtexture=256"; }
};

TEST_F(SquareAndSmallProfile, LimitsShapeAndSize) {
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY, 0u);
  EXPECT_EQ(caps.MaxTextureWidth, 256u);
  EXPECT_EQ(caps.MaxTextureHeight, 256u);
  EXPECT_EQ(caps.MaxVolumeExtent, 256u);
  IDirect3DTexture9* texture = nullptr;
  // 128 x 64 fails on shape alone and 512 x 512 fails on size alone; 256 x 256 meets both limits
  // exactly.
  EXPECT_EQ(
      device->CreateTexture(128, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3DERR_INVALIDCALL);
  EXPECT_EQ(
      device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3DERR_INVALIDCALL);
  ASSERT_EQ(
      device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3D_OK);
  texture->Release();
}

class BlendAndTransformProfile : public DeviceTest {
  const char* Profile() const override { return "noblend,untransformed"; }
};

// noblend clears source-alpha and inverse-source-alpha on both blend sides but keeps ONE.
// untransformed clears clipping of pre-transformed vertices.
TEST_F(BlendAndTransformProfile, DropsCapBits) {
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  EXPECT_EQ(caps.SrcBlendCaps & (D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA), 0u);
  EXPECT_EQ(caps.DestBlendCaps & (D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA), 0u);
  EXPECT_NE(caps.SrcBlendCaps & D3DPBLENDCAPS_ONE, 0u);
  EXPECT_EQ(caps.PrimitiveMiscCaps & D3DPMISCCAPS_CLIPTLVERTS, 0u);
}

class NoFormatProfile : public DeviceTest {
  // A format may be named with or without the D3DFMT_ prefix.
  const char* Profile() const override { return "noformat=A8R8G8B8,noformat=D3DFMT_DXT1"; }
};

TEST_F(NoFormatProfile, RefusesTheNamedFormats) {
  EXPECT_EQ(CheckFormat(direct3d, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(CheckFormat(direct3d, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1), D3DERR_NOTAVAILABLE);
  // A8B8G8R8 stays available, so only the named formats are removed. The refusal also reaches
  // CreateTexture, not just the format query.
  EXPECT_EQ(CheckFormat(direct3d, 0, D3DRTYPE_TEXTURE, D3DFMT_A8B8G8R8), D3D_OK);
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_INVALIDCALL);
}

class LostProfile : public DeviceTest {
  const char* Profile() const override { return "lost"; }
};

TEST_F(LostProfile, ReportsALostDevice) {
  // The answer follows the profile in force at the time of the call, not the one the device was
  // made under, so switching back to the default profile turns the same device's answer to D3D_OK.
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  SetDeviceProfileForTesting("");
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

// This test runs without the fixture, so it makes and releases its own runtime object and clears
// the profile itself at the end.
TEST(DeviceProfileText, UnknownEntriesAreReportedAndSkipped) {
  ::testing::internal::CaptureStderr();
  SetDeviceProfileForTesting("pow2,bogus,maxtexture=abc, noformat=NOPE ,noblend");
  std::string messages = ::testing::internal::GetCapturedStderr();
  // Bad entries are written to stderr in quotes while the valid pow2 and noblend still apply. The
  // unparsed maxtexture leaves the width at its default of 16384. The caps come from the runtime
  // object alone, without a device.
  EXPECT_NE(messages.find("\"bogus\""), std::string::npos);
  EXPECT_NE(messages.find("\"maxtexture=abc\""), std::string::npos);
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DCAPS9 caps{};
  ASSERT_EQ(direct3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_POW2, 0u);
  EXPECT_EQ(caps.SrcBlendCaps & D3DPBLENDCAPS_SRCALPHA, 0u);
  EXPECT_EQ(caps.MaxTextureWidth, 16384u);
  direct3d->Release();
  SetDeviceProfileForTesting(nullptr);
}

}  // namespace
