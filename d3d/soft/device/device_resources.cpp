// Creation of textures and surfaces, with the checks a driver makes.
#include <algorithm>
#include <bit>

#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device.h"
#include "d3d/soft/resources/cube_texture.h"
#include "d3d/soft/resources/format_layout.h"
#include "d3d/soft/resources/format_support.h"
#include "d3d/soft/resources/standalone_surface.h"
#include "d3d/soft/resources/texture.h"
#include "d3d/soft/resources/volume_texture.h"

namespace d3dsoft {
namespace {

// The usage bits that texture creation accepts; any other bit is refused in CheckUsageAndPool.
constexpr DWORD kTextureUsage = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC |
                                D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP |
                                D3DUSAGE_SOFTWAREPROCESSING;
constexpr DWORD kDefaultPoolOnlyUsage = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL;

HRESULT CheckUsageAndPool(DWORD usage, D3DPOOL pool, const char* call) {
  // Relies on the pool enumeration ending at D3DPOOL_SCRATCH, so any larger value is an unknown
  // pool.
  if (pool > D3DPOOL_SCRATCH) return RefuseInvalid(call, "unknown pool");
  if ((usage & ~kTextureUsage) != 0) return RefuseInvalid(call, "usage bits not valid here");
  // For example, D3DUSAGE_RENDERTARGET with D3DPOOL_MANAGED is refused, while the same usage in
  // D3DPOOL_DEFAULT moves on to the next checks.
  if ((usage & kDefaultPoolOnlyUsage) != 0 && pool != D3DPOOL_DEFAULT) {
    return RefuseInvalid(call, "render targets and depth buffers live in D3DPOOL_DEFAULT");
  }
  if ((usage & D3DUSAGE_DYNAMIC) != 0 && (pool == D3DPOOL_MANAGED || pool == D3DPOOL_SCRATCH)) {
    return RefuseInvalid(call, "D3DUSAGE_DYNAMIC is not valid in the managed or scratch pool");
  }
  if ((usage & D3DUSAGE_AUTOGENMIPMAP) != 0 &&
      (pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH)) {
    return RefuseInvalid(call, "D3DUSAGE_AUTOGENMIPMAP needs the default or managed pool");
  }
  return D3D_OK;
}

bool IsPowerOfTwo(UINT value) {
  return std::has_single_bit(value);
}

// Plain textures and any other type fall to the default case and use D3DPTEXTURECAPS_POW2.
DWORD Pow2CapOf(D3DRESOURCETYPE type) {
  switch (type) {
    case D3DRTYPE_VOLUMETEXTURE:
      return D3DPTEXTURECAPS_VOLUMEMAP_POW2;
    case D3DRTYPE_CUBETEXTURE:
      return D3DPTEXTURECAPS_CUBEMAP_POW2;
    default:
      return D3DPTEXTURECAPS_POW2;
  }
}

HRESULT CheckExtent(const D3DCAPS9& caps, const TextureTraits& traits, const char* call) {
  // Volumes are checked against MaxVolumeExtent only; the width, height, square and aspect limits
  // below never apply to them.
  if (traits.type == D3DRTYPE_VOLUMETEXTURE) {
    if (traits.width > caps.MaxVolumeExtent || traits.height > caps.MaxVolumeExtent ||
        traits.depth > caps.MaxVolumeExtent) {
      return RefuseInvalid(call, "volume larger than the device's MaxVolumeExtent");
    }
    return D3D_OK;
  }
  if (traits.width > caps.MaxTextureWidth || traits.height > caps.MaxTextureHeight) {
    return RefuseInvalid(call, "texture larger than the device's maximum size");
  }
  // Cube textures stop after the side check, since their width and height are the same edge
  // length.
  if (traits.type != D3DRTYPE_TEXTURE) return D3D_OK;
  if ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0 && traits.width != traits.height) {
    return RefuseInvalid(call, "the device takes square textures only");
  }
  // shorter is never 0 here, because CheckTextureTraits refuses zero sides first. For example,
  // 1024x16 gives 1024 / 16 = 64, which is refused under maxtexture=32 and accepted by the default
  // limit of 16384. The division truncates, so 100x30 counts as 3.
  UINT longer = std::max(traits.width, traits.height);
  UINT shorter = std::min(traits.width, traits.height);
  if (caps.MaxTextureAspectRatio != 0 && longer / shorter > caps.MaxTextureAspectRatio) {
    return RefuseInvalid(call, "texture aspect ratio above the device's limit");
  }
  return D3D_OK;
}

// A device with the power-of-two cap refuses other sizes, unless it also has
// the conditional cap and the texture has a single level.
HRESULT CheckPowerOfTwo(const D3DCAPS9& caps, const TextureTraits& traits, const char* call) {
  // A device without the bit for this resource type accepts any size.
  if ((caps.TextureCaps & Pow2CapOf(traits.type)) == 0) return D3D_OK;
  if (IsPowerOfTwo(traits.width) && IsPowerOfTwo(traits.height) && IsPowerOfTwo(traits.depth)) {
    return D3D_OK;
  }
  // For example, with both the pow2 and the conditional bits set, a 100x64 texture with one level
  // is accepted, the same texture with two levels is refused, and a 100x100 cube texture is
  // refused because the exception covers plain textures only.
  bool conditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0 &&
                     traits.type == D3DRTYPE_TEXTURE && traits.levels == 1;
  if (conditional) return D3D_OK;
  return RefuseInvalid(call, "the device needs power-of-two sizes here");
}

// Levels 0 means the whole chain; automatic mipmaps leave the top level only.
HRESULT ResolveLevels(TextureTraits& traits, const char* call) {
  UINT chain = FullChainLength(traits.width, traits.height, traits.depth);
  // Both 0 and 1 become 1 with automatic mipmaps; asking for more than one level is refused.
  if ((traits.usage & D3DUSAGE_AUTOGENMIPMAP) != 0) {
    if (traits.levels > 1) return RefuseInvalid(call, "automatic mipmaps need levels 0 or 1");
    traits.levels = 1;
    return D3D_OK;
  }
  // Levels are checked against FullChainLength before 0 is replaced, so a count of 0 always passes
  // this check.
  if (traits.levels > chain) return RefuseInvalid(call, "more levels than the chain has");
  if (traits.levels == 0) traits.levels = chain;
  return D3D_OK;
}

HRESULT CheckFormatLayout(const TextureTraits& traits, const char* call) {
  FormatLayout layout = LayoutOf(traits.format);
  // This check comes first, so the depth and compression checks see only formats with a known
  // layout.
  if (!layout.IsStorable()) return RefuseInvalid(call, "unknown format");
  if (IsDepthFormat(traits.format) && traits.type == D3DRTYPE_VOLUMETEXTURE) {
    return RefuseInvalid(call, "depth formats are not volume formats");
  }
  // For example, a compressed 64x30 texture is refused because 30 % 4 != 0.
  if (layout.IsBlockCompressed() && (traits.width % 4 != 0 || traits.height % 4 != 0)) {
    return RefuseInvalid(call, "compressed textures need sizes that are multiples of 4");
  }
  return D3D_OK;
}

// Only rejects zero sides and sides larger than kMaxPixelBufferBytes; the device's texture limits
// are checked separately by the callers that need them.
bool IsValidSurfaceSize(UINT width, UINT height) {
  return width != 0 && height != 0 && width <= kMaxPixelBufferBytes &&
         height <= kMaxPixelBufferBytes;
}

}  // namespace

// traits is taken by reference because ResolveLevels writes the final level count back, and the
// Create call receives that resolved count.
HRESULT Device::CheckTextureTraits(TextureTraits& traits, const char* call) const {
  if (traits.width == 0 || traits.height == 0 || traits.depth == 0) {
    return RefuseInvalid(call, "a side of size 0");
  }
  HRESULT result = CheckUsageAndPool(traits.usage, traits.pool, call);
  if (SUCCEEDED(result)) result = CheckFormatLayout(traits, call);
  if (SUCCEEDED(result)) result = ResolveLevels(traits, call);
  // Scratch resources skip the format-support, size and power-of-two checks, so any storable
  // format and size within the earlier checks is accepted in the scratch pool.
  if (FAILED(result) || traits.pool == D3DPOOL_SCRATCH) return result;
  // The profile's refused formats are applied through CheckFormatSupport, so a noformat entry can
  // refuse a format here.
  if (FAILED(CheckFormatSupport(profile_, traits.usage, traits.type, traits.format))) {
    return RefuseInvalid(call, "format not available for this resource and usage");
  }
  // Extent is checked before power of two, so a texture that is both too large and not a power of
  // two is reported as too large.
  result = CheckExtent(caps_, traits, call);
  if (SUCCEEDED(result)) result = CheckPowerOfTwo(caps_, traits, call);
  return result;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) {
  const char* call = "IDirect3DDevice9::CreateTexture";
  // The output is cleared right after the null check, so every later refusal leaves the caller's
  // pointer null.
  if (texture == nullptr) return RefuseInvalid(call, "null result");
  *texture = nullptr;
  // Shared handles are refused outright.
  if (sharedHandle != nullptr) return RefuseInvalid(call, "shared handles are not supported");
  TextureTraits traits = {D3DRTYPE_TEXTURE, width, height, 1, levels, usage, format, pool};
  HRESULT result = CheckTextureTraits(traits, call);
  if (FAILED(result)) return result;
  Texture* made = nullptr;
  result = Texture::Create(*this, traits, &made);
  // Refuse passes on Create's own failure code rather than D3DERR_INVALIDCALL.
  if (FAILED(result)) return Refuse(result, call, "the texture does not fit in memory");
  *texture = made;
  return D3D_OK;
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DVolumeTexture9** volumeTexture, HANDLE* sharedHandle) {
  const char* call = "IDirect3DDevice9::CreateVolumeTexture";
  if (volumeTexture == nullptr) return RefuseInvalid(call, "null result");
  *volumeTexture = nullptr;
  if (sharedHandle != nullptr) return RefuseInvalid(call, "shared handles are not supported");
  // This is checked before CheckTextureTraits, which would otherwise turn these usages down with
  // the pool message or a format message.
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0) {
    return RefuseInvalid(call, "volume textures cannot be render targets or depth buffers");
  }
  TextureTraits traits = {
      D3DRTYPE_VOLUMETEXTURE, width, height, depth, levels, usage, format, pool};
  HRESULT result = CheckTextureTraits(traits, call);
  if (FAILED(result)) return result;
  VolumeTexture* made = nullptr;
  result = VolumeTexture::Create(*this, traits, &made);
  if (FAILED(result)) return Refuse(result, call, "the texture does not fit in memory");
  *volumeTexture = made;
  return D3D_OK;
}

HRESULT Device::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DCubeTexture9** cubeTexture,
                                  HANDLE* sharedHandle) {
  const char* call = "IDirect3DDevice9::CreateCubeTexture";
  if (cubeTexture == nullptr) return RefuseInvalid(call, "null result");
  *cubeTexture = nullptr;
  if (sharedHandle != nullptr) return RefuseInvalid(call, "shared handles are not supported");
  // A cube texture is described by one edge length used as both width and height, with a depth of
  // 1.
  TextureTraits traits = {
      D3DRTYPE_CUBETEXTURE, edgeLength, edgeLength, 1, levels, usage, format, pool};
  HRESULT result = CheckTextureTraits(traits, call);
  if (FAILED(result)) return result;
  CubeTexture* made = nullptr;
  result = CubeTexture::Create(*this, traits, &made);
  if (FAILED(result)) return Refuse(result, call, "the texture does not fit in memory");
  *cubeTexture = made;
  return D3D_OK;
}

HRESULT Device::CheckSurfaceFormat(D3DFORMAT format, DWORD usage, D3DPOOL pool,
                                   const char* call) const {
  if (!LayoutOf(format).IsStorable()) return RefuseInvalid(call, "unknown format");
  if (pool == D3DPOOL_SCRATCH) return D3D_OK;
  if (FAILED(CheckFormatSupport(profile_, usage, D3DRTYPE_SURFACE, format))) {
    return RefuseInvalid(call, "format not available for this surface");
  }
  return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                   D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality,
                                   BOOL lockable, IDirect3DSurface9** surface,
                                   HANDLE* sharedHandle) {
  // The caller's lockable flag decides whether the render target can be locked.
  const AttachmentRequest request = {"IDirect3DDevice9::CreateRenderTarget",
                                     "render target size outside the device's limits",
                                     D3DUSAGE_RENDERTARGET, lockable != FALSE};
  return CreateAttachment(request, width, height, format, multiSample, multisampleQuality, surface,
                          sharedHandle);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality,
                                          BOOL, IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  // The BOOL argument is not used; a depth buffer can be locked only when it has one of the two
  // lockable depth formats.
  const AttachmentRequest request = {
      "IDirect3DDevice9::CreateDepthStencilSurface",
      "depth buffer size outside the device's limits", D3DUSAGE_DEPTHSTENCIL,
      format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D32F_LOCKABLE};
  return CreateAttachment(request, width, height, format, multiSample, multisampleQuality, surface,
                          sharedHandle);
}

// Render targets and depth buffers: default-pool surfaces of one usage,
// checked alike.
HRESULT Device::CreateAttachment(const AttachmentRequest& request, UINT width, UINT height,
                                 D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                 DWORD multisampleQuality, IDirect3DSurface9** surface,
                                 HANDLE* sharedHandle) {
  const char* call = request.call;
  if (surface == nullptr) return RefuseInvalid(call, "null result");
  *surface = nullptr;
  if (sharedHandle != nullptr) return RefuseInvalid(call, "shared handles are not supported");
  // Any multisample type other than none, or any nonzero quality, is refused.
  if (multiSample != D3DMULTISAMPLE_NONE || multisampleQuality != 0) {
    return RefuseInvalid(call, "multisampling is not available");
  }
  // Attachments are limited by the device's texture size as well as by IsValidSurfaceSize, so a
  // profile's maxtexture also caps render targets and depth buffers.
  if (!IsValidSurfaceSize(width, height) || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight) {
    return RefuseInvalid(call, request.sizeRefusal);
  }
  // Attachments are always checked against the default pool, so format support is never skipped
  // for them the way it is for scratch.
  HRESULT result = CheckSurfaceFormat(format, request.usage, D3DPOOL_DEFAULT, call);
  if (FAILED(result)) return result;
  D3DSURFACE_DESC desc = {
      format, D3DRTYPE_SURFACE, request.usage, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width,
      height};
  Surface* made = nullptr;
  // Holder::Program gives the new surface one program reference, which the caller receives through
  // *surface.
  result = StandaloneSurface::Create(*this, desc, request.lockable, DeviceObject::Holder::Program,
                                     &made);
  if (FAILED(result)) return Refuse(result, call, "the surface does not fit in memory");
  *surface = made;
  return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  const char* call = "IDirect3DDevice9::CreateOffscreenPlainSurface";
  if (surface == nullptr) return RefuseInvalid(call, "null result");
  *surface = nullptr;
  if (sharedHandle != nullptr) return RefuseInvalid(call, "shared handles are not supported");
  // Values above D3DPOOL_SCRATCH get the same message as the managed pool.
  if (pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH) {
    return RefuseInvalid(call, "offscreen plain surfaces cannot be managed");
  }
  if (!IsValidSurfaceSize(width, height)) return RefuseInvalid(call, "a side of size 0");
  HRESULT result = CheckSurfaceFormat(format, 0, pool, call);
  if (FAILED(result)) return result;
  FormatLayout layout = LayoutOf(format);
  // With an offset of 0, these check that the width and height are whole numbers of the format's
  // blocks; for single-pixel formats every size passes.
  if (!OnBlockColumn(layout, width, 0) || !OnBlockRow(layout, height, 0)) {
    return RefuseInvalid(call, "size not a whole number of blocks of the format");
  }
  D3DSURFACE_DESC desc = {format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
  Surface* made = nullptr;
  // Offscreen plain surfaces are always created lockable and with a usage of 0.
  result = StandaloneSurface::Create(*this, desc, true, DeviceObject::Holder::Program, &made);
  if (FAILED(result)) return Refuse(result, call, "the surface does not fit in memory");
  *surface = made;
  return D3D_OK;
}

}  // namespace d3dsoft
