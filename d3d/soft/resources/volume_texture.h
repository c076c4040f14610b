// A volume texture with its chain of levels.
#pragma once

#include <memory>
#include <vector>

#include "d3d/soft/resources/base_texture_impl.h"
#include "d3d/soft/resources/volume.h"

namespace d3dsoft {

// The level chain lives in levels_, and Volume objects do the work of the per-level calls.
class VolumeTexture final : public BaseTextureImpl<IDirect3DVolumeTexture9> {
 public:
  static HRESULT Create(Device& device, const TextureTraits& traits, VolumeTexture** texture);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
  HRESULT STDMETHODCALLTYPE LockBox(UINT level, D3DLOCKED_BOX* lockedVolume, const D3DBOX* box,
                                    DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockBox(UINT level) override;
  HRESULT STDMETHODCALLTYPE AddDirtyBox(const D3DBOX* dirtyBox) override;

  // A volume texture has no surfaces, so every level and face gives null.
  Surface* SurfaceAt(UINT, UINT) const override { return nullptr; }
  Volume* VolumeAt(UINT level) const override;

 private:
  // The friendship lets the base template reach the private constructor, AddLevels and Level.
  friend BaseTextureImpl;
  VolumeTexture(Device& device, const TextureTraits& traits) : BaseTextureImpl(device, traits) {}
  HRESULT AddLevels();
  Volume* Level(UINT level, const char* call) const;

  // The index is the level number. The unique_ptrs own the volumes, so they are destroyed with the
  // texture.
  std::vector<std::unique_ptr<Volume>> levels_;
};

}  // namespace d3dsoft
