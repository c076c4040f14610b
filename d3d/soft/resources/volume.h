// One level of a volume texture. Its references are those of the texture.
#pragma once

#include "d3d/d3d9.h"
#include "d3d/soft/resources/format_layout.h"
#include "platform/pixel_buffer.h"

namespace d3dsoft {

class DeviceObject;

// Each Volume is owned by a texture, which supplies both the reference count (through
// DeviceObject) and the container.
class Volume final : public IDirect3DVolume9 {
 public:
  Volume(DeviceObject& owner, IUnknown& container, const D3DVOLUME_DESC& desc, bool lockable);
  ~Volume() = default;

  // Must succeed before the volume is locked or its pitches are read. Until then rowPitch_ and
  // slicePitch_ stay 0.
  HRESULT AllocatePixels();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;
  HRESULT STDMETHODCALLTYPE GetContainer(REFIID riid, void** container) override;
  HRESULT STDMETHODCALLTYPE GetDesc(D3DVOLUME_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE LockBox(D3DLOCKED_BOX* lockedVolume, const D3DBOX* box,
                                    DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockBox() override;

  const D3DVOLUME_DESC& desc() const { return desc_; }
  const FormatLayout& layout() const { return layout_; }
  BYTE* bits() const { return pixels_.data(); }
  UINT rowPitch() const { return rowPitch_; }
  UINT slicePitch() const { return slicePitch_; }
  bool isLocked() const { return locked_; }
  // Performs no bounds check. x, y and z must lie inside the volume and match the format's block
  // layout.
  BYTE* VoxelAddress(UINT x, UINT y, UINT z) const;

 private:
  HRESULT CheckLockBox(const D3DBOX& box) const;

  // Receives every AddRef, Release and GetDevice call of the volume.
  DeviceObject& owner_;
  IUnknown& container_;
  D3DVOLUME_DESC desc_;
  // Fixed at construction from desc_.Format, and used for pitches, offsets and block checks.
  FormatLayout layout_;
  bool lockable_;
  // A single flag, set by a successful LockBox and cleared by UnlockBox.
  bool locked_ = false;
  UINT rowPitch_ = 0;
  UINT slicePitch_ = 0;
  PixelBuffer pixels_;
};

}  // namespace d3dsoft
