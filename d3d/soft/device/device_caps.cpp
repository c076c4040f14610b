/*
 * Builds the D3DCAPS9 that a device reports for a given profile. A zeroed struct is filled by four
 * helpers, each setting its own group of fields. ApplyProfile then adds or removes bits as the
 * profile asks. ApplyProfile has to run last, because it ORs into TextureCaps and masks
 * SrcBlendCaps, DestBlendCaps and PrimitiveMiscCaps, all of which the fill helpers set. The
 * constants at the top are bit sets shared by several cap fields.
 */
#include "d3d/soft/device/device_caps.h"

#include <algorithm>

namespace d3dsoft {
namespace {

// Used for both the source and the destination blend masks, so the default device reports every
// pairing of these factors.
constexpr DWORD kAllBlendFactors =
    D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_INVSRCCOLOR |
    D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
    D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR | D3DPBLENDCAPS_INVDESTCOLOR;
// The pair that the noblend switch clears from both blend-factor masks.
constexpr DWORD kSourceAlphaFactors = D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA;

constexpr DWORD kAllComparisons =
    D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
    D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;

// Point and linear for minification, mip and magnification; no anisotropic bits, which agrees with
// MaxAnisotropy of 1 below.
constexpr DWORD kFilters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                           D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                           D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;

constexpr DWORD kAddressing = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                              D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_INDEPENDENTUV;

constexpr DWORD kTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                               D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_CUBEMAP |
                               D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP |
                               D3DPTEXTURECAPS_MIPVOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;

// Identity and general device features. Every other field stays at the zero from DeviceCapsFor
// unless a later helper sets it.
void FillDeviceIdentity(D3DCAPS9& caps) {
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
  caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANMANAGERESOURCE;
  caps.Caps3 = D3DCAPS3_COPY_TO_VIDMEM | D3DCAPS3_COPY_TO_SYSTEMMEM;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                 D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                 D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
                 D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWRASTERIZATION;
  caps.DevCaps2 = D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
  caps.NumberOfAdaptersInGroup = 1;
}

// Rasterizer, comparison, blending and fixed-function limits: one vertex stream, one texture stage
// and four texture ops. CLIPTLVERTS is set here so that the untransformed switch has a bit to
// clear.
void FillRasterCaps(D3DCAPS9& caps) {
  caps.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                           D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_CLIPTLVERTS |
                           D3DPMISCCAPS_BLENDOP;
  caps.RasterCaps = D3DPRASTERCAPS_COLORPERSPECTIVE;
  caps.ZCmpCaps = kAllComparisons;
  caps.AlphaCmpCaps = kAllComparisons;
  caps.SrcBlendCaps = kAllBlendFactors;
  caps.DestBlendCaps = kAllBlendFactors;
  caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFFFF;
  caps.MaxStreams = 1;
  caps.MaxStreamStride = 255;
  caps.MaxVertexW = 1e10f;
  // The guard band runs from -8192 to 8192 on both axes.
  caps.GuardBandLeft = -8192.0f;
  caps.GuardBandTop = -8192.0f;
  caps.GuardBandRight = 8192.0f;
  caps.GuardBandBottom = 8192.0f;
  caps.FVFCaps = 1;
  caps.MaxTextureBlendStages = 1;
  caps.MaxSimultaneousTextures = 1;
  caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                       D3DTEXOPCAPS_MODULATE;
  caps.NumSimultaneousRTs = 1;
  caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                               D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
}

// MaxTextureAspectRatio equals the side limit, so the default device adds no aspect limit beyond
// the size itself.
void FillTextureCaps(D3DCAPS9& caps) {
  caps.TextureCaps = kTextureCaps;
  caps.TextureFilterCaps = kFilters;
  caps.CubeTextureFilterCaps = kFilters;
  caps.VolumeTextureFilterCaps = kFilters;
  caps.TextureAddressCaps = kAddressing;
  caps.VolumeTextureAddressCaps = kAddressing;
  caps.MaxTextureWidth = kMaxTextureSize;
  caps.MaxTextureHeight = kMaxTextureSize;
  caps.MaxVolumeExtent = kMaxVolumeExtent;
  caps.MaxTextureRepeat = 8192;
  caps.MaxTextureAspectRatio = kMaxTextureSize;
  caps.MaxAnisotropy = 1;
}

void FillShaderCaps(D3DCAPS9& caps) {
  // A vertex shader version of 0.0 reports no vertex shaders, while pixel shaders go up to 2.0.
  caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  caps.PixelShader1xMaxValue = 8.0f;
  caps.PS20Caps.NumTemps = 12;
  caps.PS20Caps.NumInstructionSlots = 96;
  caps.MaxPShaderInstructionsExecuted = 96;
}

void ApplyProfile(const DeviceProfile& profile, D3DCAPS9& caps) {
  // The pow2 switch sets all three power-of-two bits, so device_resources' check applies to plain,
  // cube and volume textures alike.
  if (profile.pow2) {
    caps.TextureCaps |=
        D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP_POW2 | D3DPTEXTURECAPS_VOLUMEMAP_POW2;
  }
  if (profile.nonPow2Conditional) caps.TextureCaps |= D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
  if (profile.squareOnly) caps.TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
  // A maxTexture of 0 keeps the defaults. Otherwise the volume extent is capped: maxtexture=4096
  // gives sides and aspect ratio 4096 but a volume extent of min(4096, 2048) = 2048, while
  // maxtexture=512 gives 512 for all four.
  if (profile.maxTexture != 0) {
    caps.MaxTextureWidth = profile.maxTexture;
    caps.MaxTextureHeight = profile.maxTexture;
    caps.MaxTextureAspectRatio = profile.maxTexture;
    caps.MaxVolumeExtent = std::min(profile.maxTexture, kMaxVolumeExtent);
  }
  // Only the source-alpha pair is removed; the other eight factors stay in both masks.
  if (profile.noBlend) {
    caps.SrcBlendCaps &= ~kSourceAlphaFactors;
    caps.DestBlendCaps &= ~kSourceAlphaFactors;
  }
  if (profile.untransformed) caps.PrimitiveMiscCaps &= ~D3DPMISCCAPS_CLIPTLVERTS;
}

}  // namespace

// Value-initialising caps makes every field that no helper touches read as zero.
D3DCAPS9 DeviceCapsFor(const DeviceProfile& profile) {
  D3DCAPS9 caps{};
  FillDeviceIdentity(caps);
  FillRasterCaps(caps);
  FillTextureCaps(caps);
  FillShaderCaps(caps);
  ApplyProfile(profile, caps);
  return caps;
}

}  // namespace d3dsoft
