/*
 * Implements a plain 2D texture as a vector of Surface levels, each of which shares the texture's
 * references and names it as its container. Create delegates to the shared CreateWithLevels. The
 * per-level calls resolve a level through Level, which reports an out-of-range index through
 * RefuseInvalid and returns null; each caller then returns D3DERR_INVALIDCALL itself.
 */
#include "d3d/soft/resources/texture.h"

#include "d3d/soft/resources/region_checks.h"

namespace d3dsoft {

HRESULT Texture::Create(Device& device, const TextureTraits& traits, Texture** texture) {
  return CreateWithLevels(device, traits, texture);
}

HRESULT Texture::AddLevels() {
  levels_.reserve(traits_.levels);
  for (UINT level = 0; level < traits_.levels; ++level) {
    // Each level halves the base size but never goes below 1. A 10 x 3 texture has levels 10 x 3,
    // 5 x 1, 2 x 1 and 1 x 1.
    D3DSURFACE_DESC desc = {traits_.format,
                            D3DRTYPE_SURFACE,
                            traits_.usage,
                            traits_.pool,
                            D3DMULTISAMPLE_NONE,
                            0,
                            LevelSize(traits_.width, level),
                            LevelSize(traits_.height, level)};
    // The texture is both owner and container, so the level's AddRef and GetContainer both reach
    // it.
    levels_.push_back(std::make_unique<Surface>(*this, *this, desc, LevelsLockable()));
    // Texture levels are written whole when they are filled.
    HRESULT result = levels_.back()->AllocatePixels(PixelRecycling::Recycled);
    // Stops at the first level that does not fit and returns its error.
    if (FAILED(result)) return result;
  }
  return D3D_OK;
}

HRESULT Texture::QueryInterface(REFIID riid, void** object) {
  return QueryTexture(riid, IID_IDirect3DTexture9, object);
}

Surface* Texture::SurfaceAt(UINT face, UINT level) const {
  // Face 0 is the only face of a plain texture. Any other face, or a level past the chain, gives
  // null.
  return face == 0 && level < levels_.size() ? levels_[level].get() : nullptr;
}

Surface* Texture::Level(UINT level, const char* call) const {
  Surface* surface = SurfaceAt(0, level);
  if (surface == nullptr) RefuseInvalid(call, "level out of range");
  return surface;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  Surface* surface = Level(level, "IDirect3DTexture9::GetLevelDesc");
  return surface != nullptr ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  const char* call = "IDirect3DTexture9::GetSurfaceLevel";
  return HandOutLevel(call, surface, [&] { return Level(level, call); });
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
  Surface* surface = Level(level, "IDirect3DTexture9::LockRect");
  return surface != nullptr ? surface->LockRect(lockedRect, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT Texture::UnlockRect(UINT level) {
  Surface* surface = Level(level, "IDirect3DTexture9::UnlockRect");
  return surface != nullptr ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

// Every level is copied whole by UpdateTexture, so dirty regions need no
// bookkeeping; the rectangle is still checked.
HRESULT Texture::AddDirtyRect(const RECT* dirtyRect) {
  if (dirtyRect != nullptr && !RectInside(*dirtyRect, traits_.width, traits_.height)) {
    return RefuseInvalid("IDirect3DTexture9::AddDirtyRect", "rectangle outside the texture");
  }
  return D3D_OK;
}

}  // namespace d3dsoft
