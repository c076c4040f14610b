/*
 * Fills the lower mip levels of a 2D, volume or cube texture from one chosen level.
 * GenerateMipLevels first settles the filter word (a default chosen from the level-0 size, then
 * the flags MipFilterFlags forces), then runs FilterFace once per face. FilterFace is a template
 * over surface and volume levels, and the GetLevel and FillLevel overloads pick the matching
 * interface and fill call.
 */
#include "pixel/generate_mip_levels.h"

#include <utility>

#include "pixel/surface_fill.h"

namespace {

// 0 is excluded, because 0 & (0 - 1) is 0.
bool IsPowerOfTwo(UINT value) {
  return value != 0 && (value & (value - 1)) == 0;
}

// The level-0 size of any of the three texture types, depth 1 for surfaces.
void LevelZeroSize(IDirect3DBaseTexture9* texture, D3DRESOURCETYPE type, UINT* width, UINT* height,
                   UINT* depth) {
  *width = *height = *depth = 1;
  if (type == D3DRTYPE_VOLUMETEXTURE) {
    D3DVOLUME_DESC desc{};
    static_cast<IDirect3DVolumeTexture9*>(texture)->GetLevelDesc(0, &desc);
    *width = desc.Width;
    *height = desc.Height;
    *depth = desc.Depth;
    return;
  }
  D3DSURFACE_DESC desc{};
  if (type == D3DRTYPE_CUBETEXTURE) {
    static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
  } else {
    static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
  }
  *width = desc.Width;
  *height = desc.Height;
}

FilterWord DefaultMipFilter(IDirect3DBaseTexture9* texture, D3DRESOURCETYPE type) {
  UINT width, height, depth;
  LevelZeroSize(texture, type, &width, &height, &depth);
  const bool powersOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height) &&
                           (type != D3DRTYPE_VOLUMETEXTURE || IsPowerOfTwo(depth));
  return powersOfTwo ? ScaleBox : kDefaultFillFilter;
}

// Source and destination levels share one colour space.
FilterWord MipFilterFlags(FilterWord filter, D3DRESOURCETYPE type) {
  // Every edge of a cube face mirrors instead of wrapping, so filtering does not pull texels from
  // the face's opposite edge.
  if (type == D3DRTYPE_CUBETEXTURE) filter |= MirrorU | MirrorV | MirrorW;
  // All levels belong to one texture, so a gamma-encoded destination implies a gamma-encoded
  // source; without that flag, both flags are dropped whatever the caller set.
  if (filter & GammaDestination) return filter | GammaSource;
  return filter & ~(GammaSource | GammaDestination);
}

bool Cascades(FilterWord filter) {
  // Only the low byte is compared, so flag bits never change the answer.
  const DWORD kind = filter & 0xFF;
  return kind == ScalePoint || kind == ScaleBox;
}

template <typename Level>
void ReleaseLevel(Level*& level) {
  if (level) level->Release();
  level = nullptr;
}

HRESULT GetLevel(IDirect3DBaseTexture9* texture, D3DRESOURCETYPE type, UINT face, UINT level,
                 IDirect3DSurface9** surface) {
  if (type == D3DRTYPE_CUBETEXTURE) {
    // face is taken as a D3DCUBEMAP_FACES value; GenerateMipLevels passes 0 to 5.
    return static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(
        static_cast<D3DCUBEMAP_FACES>(face), level, surface);
  }
  return static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(level, surface);
}

HRESULT GetLevel(IDirect3DBaseTexture9* texture, D3DRESOURCETYPE, UINT, UINT level,
                 IDirect3DVolume9** volume) {
  return static_cast<IDirect3DVolumeTexture9*>(texture)->GetVolumeLevel(level, volume);
}

HRESULT FillLevel(IDirect3DSurface9* dest, IDirect3DSurface9* source, const PALETTEENTRY* palette,
                  FilterWord filter) {
  // Both levels belong to one texture, so they share the palette.
  return FillSurfaceFromSurface(dest, palette, nullptr, source, palette, nullptr, filter, 0);
}

HRESULT FillLevel(IDirect3DVolume9* dest, IDirect3DVolume9* source, const PALETTEENTRY* palette,
                  FilterWord filter) {
  return FillVolumeFromVolume(dest, palette, nullptr, source, palette, nullptr, filter, 0);
}

// Fills every level below srcLevel of one face.
template <typename Level>
HRESULT FilterFace(IDirect3DBaseTexture9* texture, D3DRESOURCETYPE type, UINT face,
                   const PALETTEENTRY* palette, UINT srcLevel, UINT levelCount, FilterWord filter) {
  Level* source = nullptr;
  HRESULT result = GetLevel(texture, type, face, srcLevel, &source);
  // Stops at the first failure and returns that code.
  for (UINT level = srcLevel + 1; SUCCEEDED(result) && level < levelCount; ++level) {
    Level* dest = nullptr;
    result = GetLevel(texture, type, face, level, &dest);
    if (SUCCEEDED(result)) result = FillLevel(dest, source, palette, filter);
    // The swap makes the level just filled the next source and hands the old source to dest, which
    // releases it. With levels 0 to 3 and the box filter, 1 comes from 0, 2 from 1 and 3 from 2;
    // other filters keep reading srcLevel.
    if (SUCCEEDED(result) && Cascades(filter)) {
      std::swap(source, dest);
    }
    ReleaseLevel(dest);
  }
  ReleaseLevel(source);
  return result;
}

}  // namespace

HRESULT GenerateMipLevels(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette,
                          UINT srcLevel, FilterWord filter) {
  if (!texture) return D3DERR_INVALIDCALL;
  const D3DRESOURCETYPE type = texture->GetType();
  if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_VOLUMETEXTURE && type != D3DRTYPE_CUBETEXTURE) {
    return D3DERR_INVALIDCALL;
  }
  // The default is settled before MipFilterFlags, so it also gets the gamma and mirror rules.
  if (filter == kDefaultFilter) filter = DefaultMipFilter(texture, type);
  filter = MipFilterFlags(filter, type);
  const UINT levelCount = texture->GetLevelCount();
  if (srcLevel == 0xFFFFFFFF) srcLevel = 0;
  // With the last level as source, the loops fill nothing and succeed.
  if (srcLevel >= levelCount) return D3DERR_INVALIDCALL;

  const UINT faces = type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
  for (UINT face = 0; face < faces; ++face) {
    const HRESULT result = type == D3DRTYPE_VOLUMETEXTURE
                               ? FilterFace<IDirect3DVolume9>(texture, type, face, palette,
                                                              srcLevel, levelCount, filter)
                               : FilterFace<IDirect3DSurface9>(texture, type, face, palette,
                                                               srcLevel, levelCount, filter);
    // Faces already filled stay filled when a later face fails.
    if (FAILED(result)) return result;
  }
  return S_OK;
}
