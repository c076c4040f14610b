/*
 * Builds a cube texture's six faces of square levels as separate surfaces and routes each
 * face-and-level call to the matching surface. Creation goes through CreateWithLevels, which runs
 * AddLevels and releases the texture if any level fails to allocate. Lookups share one bounds
 * check, so an out-of-range face or level is refused with D3DERR_INVALIDCALL.
 */
#include "d3d/soft/resources/cube_texture.h"

#include "d3d/soft/resources/region_checks.h"

namespace d3dsoft {

HRESULT CubeTexture::Create(Device& device, const TextureTraits& traits, CubeTexture** texture) {
  return CreateWithLevels(device, traits, texture);
}

HRESULT CubeTexture::AddLevels() {
  // Reserving the full count up front keeps push_back from reallocating while levels are added.
  surfaces_.reserve(kFaces * traits_.levels);
  for (UINT face = 0; face < kFaces; ++face) {
    for (UINT level = 0; level < traits_.levels; ++level) {
      UINT edge = LevelSize(traits_.width, level);
      // Each level is square, so its width and height are both the edge length taken from the top
      // level's width.
      D3DSURFACE_DESC desc = {traits_.format,
                              D3DRTYPE_SURFACE,
                              traits_.usage,
                              traits_.pool,
                              D3DMULTISAMPLE_NONE,
                              0,
                              edge,
                              edge};
      surfaces_.push_back(std::make_unique<Surface>(*this, *this, desc, LevelsLockable()));
      HRESULT result = surfaces_.back()->AllocatePixels();
      // An allocation failure stops here and leaves the partly built texture for CreateWithLevels
      // to release.
      if (FAILED(result)) return result;
    }
  }
  return D3D_OK;
}

HRESULT CubeTexture::QueryInterface(REFIID riid, void** object) {
  return QueryTexture(riid, IID_IDirect3DCubeTexture9, object);
}

Surface* CubeTexture::SurfaceAt(UINT face, UINT level) const {
  if (face >= kFaces || level >= traits_.levels) return nullptr;
  // Face-major index, e.g. with 3 levels, face 2 level 1 is entry 7.
  return surfaces_[face * traits_.levels + level].get();
}

Surface* CubeTexture::FaceLevel(UINT face, UINT level, const char* call) const {
  Surface* surface = SurfaceAt(face, level);
  // Reports the refusal but still returns null, so each caller converts that into
  // D3DERR_INVALIDCALL.
  if (surface == nullptr) RefuseInvalid(call, "face or level out of range");
  return surface;
}

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  // Face 0 answers for every face, since all six share the same level sizes.
  Surface* surface = FaceLevel(0, level, "IDirect3DCubeTexture9::GetLevelDesc");
  return surface != nullptr ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                       IDirect3DSurface9** surface) {
  const char* call = "IDirect3DCubeTexture9::GetCubeMapSurface";
  return HandOutLevel(call, surface, [&] { return FaceLevel(face, level, call); });
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect,
                              const RECT* rect, DWORD flags) {
  Surface* surface = FaceLevel(face, level, "IDirect3DCubeTexture9::LockRect");
  return surface != nullptr ? surface->LockRect(lockedRect, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  Surface* surface = FaceLevel(face, level, "IDirect3DCubeTexture9::UnlockRect");
  return surface != nullptr ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* dirtyRect) {
  const char* call = "IDirect3DCubeTexture9::AddDirtyRect";
  if (face >= kFaces) return RefuseInvalid(call, "face out of range");
  // The rectangle is checked against a square of the top level's width; nothing is recorded, so a
  // valid call only validates.
  if (dirtyRect != nullptr && !RectInside(*dirtyRect, traits_.width, traits_.width)) {
    return RefuseInvalid(call, "rectangle outside the face");
  }
  return D3D_OK;
}

}  // namespace d3dsoft
