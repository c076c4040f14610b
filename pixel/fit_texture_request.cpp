/*
 * Fits a texture request to what the device can create and writes the fitted values back through
 * the caller's pointers. FitTextureRequest checks usage and pool, then settles the format: the
 * scratch pool keeps the given format or takes D3DFMT_A8R8G8B8, and other pools go through
 * ChooseDeviceFormat. The size is then filled in from defaults, clamped to the device caps
 * (skipped for scratch) and rounded to whole 4 x 4 blocks for block formats, and only then is the
 * level count fitted to it. Every early return comes before the write-backs, so a failure leaves
 * the caller's values untouched.
 */
#include "pixel/fit_texture_request.h"
#include "pixel/format_layout_kind.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "pixel/choose_device_format.h"
#include "pixel/format_table.h"

namespace {

// Stands for a null pointer or an explicit 0xFFFFFFFF in every size and level argument.
constexpr UINT kNotGiven = 0xFFFFFFFF;
constexpr DWORD kNoUsage = 0xFFFFFFFF;
// Render target, depth stencil, software processing, dynamic, automatic mip
// generation, displacement map and the query bits 0x8000 to 0x100000.
constexpr DWORD kAllowedUsage = 0x001FC613;
constexpr UINT kDefaultSize = 256;

struct TextureSize {
  UINT width;
  UINT height;
  UINT depth;
};

UINT ValueOr(const UINT* value, UINT absent) {
  return value ? *value : absent;
}

// Values 0 and 1 become 1; a value beyond the largest 32-bit power of two
// keeps that power.
UINT NextPowerOfTwo(UINT v) {
  // 100 becomes 128; anything past 0x80000000 would need 2^32, which a UINT cannot hold.
  return v > 0x80000000u ? 0x80000000u : std::bit_ceil(std::max(v, 1u));
}

bool IsPowerOfTwo(UINT v) {
  return std::has_single_bit(v);
}

UINT RoundUpToFour(UINT v) {
  // The cap keeps the addition from wrapping: 5 becomes 8 and 8 stays 8.
  return v > 0xFFFFFFFCu ? 0xFFFFFFFCu : (v + 3) & ~3u;
}

// A missing height takes the width, a missing width the height, and with
// neither both are 256; 0 becomes 1; a cube is square.
TextureSize RequestedSize(UINT width, UINT height, UINT depth, D3DRESOURCETYPE resourceType) {
  // Width 64 with no height gives 64 x 64, and no width with height 32 gives 32 x 32.
  if (width != kNotGiven) {
    if (height == kNotGiven) height = width;
  } else if (height == kNotGiven) {
    width = height = kDefaultSize;
  } else {
    width = height;
  }
  width = std::max(width, 1u);
  height = std::max(height, 1u);
  if (resourceType == D3DRTYPE_CUBETEXTURE) width = height = std::max(width, height);
  if (depth == kNotGiven || depth == 0) depth = 1;
  return {width, height, depth};
}

// The limit is widened to 64 bits so that aspect x size cannot wrap before the comparison.
UINT Limit(UINT value, uint64_t limit) {
  return static_cast<UINT>(std::min<uint64_t>(value, limit));
}

void ClampToCaps(TextureSize& size, const D3DCAPS9& caps, D3DRESOURCETYPE resourceType,
                 UINT requestedLevels) {
  DWORD pow2Bit = D3DPTEXTURECAPS_POW2;
  if (resourceType == D3DRTYPE_VOLUMETEXTURE) {
    size.depth = Limit(size.depth, caps.MaxVolumeExtent);
    size.width = Limit(size.width, caps.MaxVolumeExtent);
    size.height = Limit(size.height, caps.MaxVolumeExtent);
    pow2Bit = D3DPTEXTURECAPS_VOLUMEMAP_POW2;
  } else {
    size.width = Limit(size.width, caps.MaxTextureWidth);
    size.height = Limit(size.height, caps.MaxTextureHeight);
    if (resourceType == D3DRTYPE_TEXTURE) {
      // SQUAREONLY forces a ratio of 1, and a reported ratio of 0 skips the check. The width is
      // cut first, then the height against the cut width: ratio 8 and 1024 x 16 give 128 x 16.
      const uint64_t aspect =
          (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : caps.MaxTextureAspectRatio;
      if (aspect != 0) {
        size.width = Limit(size.width, aspect * size.height);
        size.height = Limit(size.height, aspect * size.width);
      }
    } else {
      pow2Bit = D3DPTEXTURECAPS_CUBEMAP_POW2;
    }
  }
  // A single level lifts the power-of-two rule on devices that allow
  // conditional non-power-of-two textures.
  const bool conditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
  // For example, a 100 x 60 request becomes 128 x 64 unless exactly one level was asked for on a
  // conditional device.
  if ((caps.TextureCaps & pow2Bit) && !(requestedLevels == 1 && conditional)) {
    size = {NextPowerOfTwo(size.width), NextPowerOfTwo(size.height), NextPowerOfTwo(size.depth)};
  }
}

DWORD MipCapBit(D3DRESOURCETYPE resourceType) {
  if (resourceType == D3DRTYPE_VOLUMETEXTURE) return D3DPTEXTURECAPS_MIPVOLUMEMAP;
  if (resourceType == D3DRTYPE_CUBETEXTURE) return D3DPTEXTURECAPS_MIPCUBEMAP;
  return D3DPTEXTURECAPS_MIPMAP;
}

UINT FittedLevels(UINT requested, const TextureSize& size, const D3DCAPS9& caps, bool scratch,
                  DWORD usage, D3DRESOURCETYPE resourceType) {
  const bool allPowersOfTwo =
      IsPowerOfTwo(size.width) && IsPowerOfTwo(size.height) && IsPowerOfTwo(size.depth);
  // No chain is possible without the type's mip cap, or on a conditional device when any side is
  // not a power of two. The scratch pool skips the caps, which are all zero there.
  const bool chainPossible =
      scratch || ((caps.TextureCaps & MipCapBit(resourceType)) &&
                  (!(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) || allPowersOfTwo));
  if (!chainPossible) return 1;
  // The full chain runs down to 1 x 1: 256 x 64 gives bit widths 9 and 7, so 9 levels.
  UINT full = std::max(std::bit_width(size.width), std::bit_width(size.height));
  if (resourceType == D3DRTYPE_VOLUMETEXTURE)
    full = std::max<UINT>(full, std::bit_width(size.depth));
  // 0, kNotGiven or any count above the full chain means the full chain.
  UINT levels = (requested == 0 || requested > full) ? full : requested;
  // A multi-level request with automatic mip generation is reported as 0 levels.
  if (levels != 1 && (usage & D3DUSAGE_AUTOGENMIPMAP)) levels = 0;
  return levels;
}

void WriteBack(UINT* place, UINT value) {
  if (place) *place = value;
}

}  // namespace

HRESULT FitTextureRequest(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* depth,
                          UINT* levels, DWORD usage, D3DFORMAT* format, D3DPOOL pool,
                          D3DRESOURCETYPE resourceType) {
  if (!device) return D3DERR_INVALIDCALL;
  if (usage == kNoUsage) usage = 0;
  if ((usage & ~kAllowedUsage) != 0 || static_cast<DWORD>(pool) > D3DPOOL_SCRATCH) {
    return D3DERR_INVALIDCALL;
  }
  const bool scratch = pool == D3DPOOL_SCRATCH;
  D3DFORMAT fitted = format ? *format : D3DFMT_UNKNOWN;
  if (scratch) {
    if (fitted == D3DFMT_UNKNOWN) fitted = D3DFMT_A8R8G8B8;
  } else {
    fitted = ChooseDeviceFormat(device, usage, resourceType, LookupPixelFormat(fitted));
    if (fitted == D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;
  }

  const UINT requestedLevels = ValueOr(levels, kNotGiven);
  TextureSize size = RequestedSize(ValueOr(width, kNotGiven), ValueOr(height, kNotGiven),
                                   ValueOr(depth, kNotGiven), resourceType);
  // Stays zeroed for scratch, where neither ClampToCaps nor FittedLevels reads it.
  D3DCAPS9 caps{};
  if (!scratch) {
    device->GetDeviceCaps(&caps);
    ClampToCaps(size, caps, resourceType, requestedLevels);
  }
  // Block formats hold whole 4 x 4 blocks, so 2 x 6 becomes 4 x 8; this runs after the caps clamp.
  if (IsBlockFormat(fitted)) {
    size.width = RoundUpToFour(size.width);
    size.height = RoundUpToFour(size.height);
  }
  const UINT fittedLevels = FittedLevels(requestedLevels, size, caps, scratch, usage, resourceType);

  WriteBack(width, size.width);
  WriteBack(height, size.height);
  WriteBack(depth, size.depth);
  WriteBack(levels, fittedLevels);
  if (format) *format = fitted;
  return S_OK;
}
