// One two-dimensional image of the device: a texture level, a cube face level,
// a render target, a depth buffer, an offscreen plain surface or the back
// buffer. Its references are those of its owner (the texture, or the
// stand-alone object that holds it).
#pragma once

#include "d3d/d3d9.h"
#include "d3d/soft/resources/format_layout.h"
#include "platform/pixel_buffer.h"

namespace d3dsoft {

class DeviceObject;

class Surface final : public IDirect3DSurface9 {
 public:
  // container: what GetContainer queries (the texture, or the device for a
  // stand-alone surface); owner: whose references the surface shares.
  Surface(DeviceObject& owner, IUnknown& container, const D3DSURFACE_DESC& desc, bool lockable);
  ~Surface() = default;

  // Allocates the pixels (zero-filled); E_OUTOFMEMORY when they do not fit.
  HRESULT AllocatePixels(PixelRecycling recycling = PixelRecycling::Fresh);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;
  DWORD STDMETHODCALLTYPE SetPriority(DWORD priority) override;
  DWORD STDMETHODCALLTYPE GetPriority() override;
  void STDMETHODCALLTYPE PreLoad() override {}
  D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT STDMETHODCALLTYPE GetContainer(REFIID riid, void** container) override;
  HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                     DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect() override;

  DeviceObject& owner() const { return owner_; }
  const D3DSURFACE_DESC& desc() const { return desc_; }
  const FormatLayout& layout() const { return layout_; }
  BYTE* bits() const { return pixels_.data(); }
  UINT pitch() const { return pitch_; }
  UINT rowCount() const { return rowCount_; }
  bool isLocked() const { return locked_; }
  // The address of pixel (x, y), which lies on a block boundary.
  BYTE* PixelAddress(UINT x, UINT y) const;

 private:
  HRESULT CheckLockRect(const RECT& rect) const;
  HRESULT CheckLockFlags(DWORD flags) const;

  DeviceObject& owner_;
  IUnknown& container_;
  D3DSURFACE_DESC desc_;
  FormatLayout layout_;
  bool lockable_;
  bool locked_ = false;
  UINT pitch_ = 0;
  UINT rowCount_ = 0;
  PixelBuffer pixels_;
};

}  // namespace d3dsoft
