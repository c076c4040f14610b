// A two-dimensional texture with its chain of levels.
#pragma once

#include <memory>
#include <vector>

#include "d3d/soft/resources/base_texture_impl.h"
#include "d3d/soft/resources/surface.h"

namespace d3dsoft {

class Texture final : public BaseTextureImpl<IDirect3DTexture9> {
 public:
  // Makes the texture and its zero-filled levels; E_OUTOFMEMORY if they do not
  // fit. The traits have been checked by the device.
  static HRESULT Create(Device& device, const TextureTraits& traits, Texture** texture);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT STDMETHODCALLTYPE LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                     DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) override;
  HRESULT STDMETHODCALLTYPE AddDirtyRect(const RECT* dirtyRect) override;

  Surface* SurfaceAt(UINT face, UINT level) const override;
  Volume* VolumeAt(UINT) const override { return nullptr; }

 private:
  friend BaseTextureImpl;
  Texture(Device& device, const TextureTraits& traits) : BaseTextureImpl(device, traits) {}
  HRESULT AddLevels();
  Surface* Level(UINT level, const char* call) const;

  std::vector<std::unique_ptr<Surface>> levels_;
};

}  // namespace d3dsoft
