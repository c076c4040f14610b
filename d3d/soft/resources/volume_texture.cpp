/*
 * Builds and serves the chain of levels of a volume texture. AddLevels creates one Volume per
 * level, with sizes from LevelSize, and gives each the texture as both its owner and its
 * container, so level references and GetContainer lead back to the texture. The per-level calls
 * resolve the index through Level, which reports an out-of-range index under the caller's name and
 * yields null. The callers turn that null into D3DERR_INVALIDCALL, and otherwise forward to the
 * Volume's own method.
 */
#include "d3d/soft/resources/volume_texture.h"

#include "d3d/soft/resources/region_checks.h"

namespace d3dsoft {

HRESULT VolumeTexture::Create(Device& device, const TextureTraits& traits,
                              VolumeTexture** texture) {
  return CreateWithLevels(device, traits, texture);
}

HRESULT VolumeTexture::AddLevels() {
  // The loop stops at the first level whose allocation fails and returns that error. That level
  // and the ones before it stay in levels_.
  levels_.reserve(traits_.levels);
  for (UINT level = 0; level < traits_.levels; ++level) {
    D3DVOLUME_DESC desc = {traits_.format,
                           D3DRTYPE_VOLUME,
                           traits_.usage,
                           traits_.pool,
                           LevelSize(traits_.width, level),
                           LevelSize(traits_.height, level),
                           LevelSize(traits_.depth, level)};
    // The texture is passed twice: once as the DeviceObject that counts references and once as the
    // IUnknown container.
    levels_.push_back(std::make_unique<Volume>(*this, *this, desc, LevelsLockable()));
    HRESULT result = levels_.back()->AllocatePixels();
    if (FAILED(result)) return result;
  }
  return D3D_OK;
}

HRESULT VolumeTexture::QueryInterface(REFIID riid, void** object) {
  return QueryTexture(riid, IID_IDirect3DVolumeTexture9, object);
}

Volume* VolumeTexture::VolumeAt(UINT level) const {
  // Returns null for an out-of-range level without reporting it. Level adds the report.
  return level < levels_.size() ? levels_[level].get() : nullptr;
}

Volume* VolumeTexture::Level(UINT level, const char* call) const {
  Volume* volume = VolumeAt(level);
  // The report's result is not used. Callers see only the null pointer.
  if (volume == nullptr) RefuseInvalid(call, "level out of range");
  return volume;
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
  Volume* volume = Level(level, "IDirect3DVolumeTexture9::GetLevelDesc");
  return volume != nullptr ? volume->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT VolumeTexture::GetVolumeLevel(UINT level, IDirect3DVolume9** volume) {
  const char* call = "IDirect3DVolumeTexture9::GetVolumeLevel";
  // The lookup runs inside the lambda, so an out-of-range index is reported under GetVolumeLevel's
  // name.
  return HandOutLevel(call, volume, [&] { return Level(level, call); });
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* lockedVolume, const D3DBOX* box,
                               DWORD flags) {
  Volume* volume = Level(level, "IDirect3DVolumeTexture9::LockBox");
  return volume != nullptr ? volume->LockBox(lockedVolume, box, flags) : D3DERR_INVALIDCALL;
}

HRESULT VolumeTexture::UnlockBox(UINT level) {
  Volume* volume = Level(level, "IDirect3DVolumeTexture9::UnlockBox");
  return volume != nullptr ? volume->UnlockBox() : D3DERR_INVALIDCALL;
}

HRESULT VolumeTexture::AddDirtyBox(const D3DBOX* dirtyBox) {
  // A null box is accepted. A given box is only checked against the top level's extent, and the
  // call returns D3D_OK without storing it.
  if (dirtyBox != nullptr && !BoxInside(*dirtyBox, traits_.width, traits_.height, traits_.depth)) {
    return RefuseInvalid("IDirect3DVolumeTexture9::AddDirtyBox", "box outside the texture");
  }
  return D3D_OK;
}

}  // namespace d3dsoft
