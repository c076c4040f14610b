// A cube texture: six faces, each with the same chain of square levels.
#pragma once

#include <memory>
#include <vector>

#include "d3d/soft/resources/base_texture_impl.h"
#include "d3d/soft/resources/surface.h"

namespace d3dsoft {

// Keeps one Surface per face and level and routes the cube-specific calls to them through
// SurfaceAt and FaceLevel.
class CubeTexture final : public BaseTextureImpl<IDirect3DCubeTexture9> {
 public:
  static HRESULT Create(Device& device, const TextureTraits& traits, CubeTexture** texture);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                              IDirect3DSurface9** surface) override;
  HRESULT STDMETHODCALLTYPE LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect,
                                     const RECT* rect, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
  HRESULT STDMETHODCALLTYPE AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* dirtyRect) override;

  Surface* SurfaceAt(UINT face, UINT level) const override;
  // A cube texture has no volume levels, so any index gives null.
  Volume* VolumeAt(UINT) const override { return nullptr; }

 private:
  // Lets CreateWithLevels reach the private constructor and AddLevels, so a cube texture can only
  // be made through Create.
  friend BaseTextureImpl;
  static constexpr UINT kFaces = 6;

  // Construction leaves surfaces_ empty; AddLevels must run before any lookup, which happens
  // inside Create.
  CubeTexture(Device& device, const TextureTraits& traits) : BaseTextureImpl(device, traits) {}
  HRESULT AddLevels();
  Surface* FaceLevel(UINT face, UINT level, const char* call) const;

  // Face-major: all levels of face 0, then face 1, ...
  std::vector<std::unique_ptr<Surface>> surfaces_;
};

}  // namespace d3dsoft
