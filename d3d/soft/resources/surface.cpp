/*
 * Implements IDirect3DSurface9 over a pixel buffer sized by the format layout. Reference counting
 * is forwarded to the owning device object, so the surface lives as long as its texture or
 * stand-alone holder. One lock is allowed at a time. LockRect checks lockability, flags and the
 * rectangle before it hands out the pitch and the address of the rectangle's corner, and
 * UnlockRect clears the lock. AllocatePixels must succeed before the pixels are used.
 */
#include "d3d/soft/resources/surface.h"

#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device_object.h"
#include "d3d/soft/resources/region_checks.h"

namespace d3dsoft {

Surface::Surface(DeviceObject& owner, IUnknown& container, const D3DSURFACE_DESC& desc,
                 bool lockable)
    : owner_(owner),
      container_(container),
      desc_(desc),
      layout_(LayoutOf(desc.Format)),
      lockable_(lockable) {}

HRESULT Surface::AllocatePixels(PixelRecycling recycling) {
  uint64_t pitch = RowPitchOf(layout_, desc_.Width);
  uint64_t rows = RowCountOf(layout_, desc_.Height);
  // A factor past the limit is reported as out of memory before the product is formed.
  if (pitch > kMaxPixelBufferBytes || rows > kMaxPixelBufferBytes) return E_OUTOFMEMORY;
  HRESULT result = pixels_.Allocate(pitch * rows, recycling);
  if (FAILED(result)) return result;
  // Pitch and row count are stored only once the buffer exists, so a failed allocation leaves them
  // 0.
  pitch_ = static_cast<UINT>(pitch);
  rowCount_ = static_cast<UINT>(rows);
  return S_OK;
}

HRESULT Surface::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return RefuseInvalid("IDirect3DSurface9::QueryInterface", "null result");
  // The surface answers as IUnknown, IDirect3DResource9 or IDirect3DSurface9, each time with a
  // reference added to its owner.
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DSurface9) {
    AddRef();
    *object = static_cast<IDirect3DSurface9*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG Surface::AddRef() {
  return owner_.AddExternalRef();
}

ULONG Surface::Release() {
  return owner_.ReleaseExternalRef();
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return RefuseInvalid("IDirect3DSurface9::GetDevice", "null result");
  *device = owner_.AcquireDevice();
  return D3D_OK;
}

// Priorities belong to managed textures, not to their surfaces.
DWORD Surface::SetPriority(DWORD) {
  return 0;
}

DWORD Surface::GetPriority() {
  return 0;
}

HRESULT Surface::GetContainer(REFIID riid, void** container) {
  if (container == nullptr) {
    return RefuseInvalid("IDirect3DSurface9::GetContainer", "null result");
  }
  // The container decides the answer, so asking a texture level for its texture interface reaches
  // the texture's own QueryInterface.
  return container_.QueryInterface(riid, container);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (desc == nullptr) return RefuseInvalid("IDirect3DSurface9::GetDesc", "null description");
  *desc = desc_;
  return D3D_OK;
}

BYTE* Surface::PixelAddress(UINT x, UINT y) const {
  // A block format locates the pixel by its block. In DXT1, (5, 9) is block column 1 and block row
  // 2, which gives 2 * pitch + 8.
  return pixels_.data() + OffsetOf(layout_, pitch_, x, y);
}

HRESULT Surface::CheckLockRect(const RECT& rect) const {
  const char* call = "IDirect3DSurface9::LockRect";
  if (!RectInside(rect, desc_.Width, desc_.Height)) {
    return RefuseInvalid(call, "rectangle outside the surface");
  }
  // Boundaries are checked only after containment, because RectOnBlocks casts the edges to
  // unsigned.
  if (!RectOnBlocks(layout_, rect, desc_.Width, desc_.Height)) {
    return RefuseInvalid(call, "rectangle not on block boundaries of the format");
  }
  return D3D_OK;
}

HRESULT Surface::CheckLockFlags(DWORD flags) const {
  const char* call = "IDirect3DSurface9::LockRect";
  if ((flags & D3DLOCK_DISCARD) != 0) {
    if ((desc_.Usage & D3DUSAGE_DYNAMIC) == 0) {
      return RefuseInvalid(call, "D3DLOCK_DISCARD on a resource without D3DUSAGE_DYNAMIC");
    }
    if ((flags & D3DLOCK_READONLY) != 0) {
      return RefuseInvalid(call, "D3DLOCK_DISCARD together with D3DLOCK_READONLY");
    }
  }
  return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
  const char* call = "IDirect3DSurface9::LockRect";
  if (lockedRect == nullptr) return RefuseInvalid(call, "null locked rectangle");
  if (locked_) return RefuseInvalid(call, "the surface is already locked");
  if (!lockable_) {
    return RefuseInvalid(call,
                         "the surface is not lockable (default pool without D3DUSAGE_DYNAMIC, "
                         "or a render target or depth buffer created not lockable)");
  }
  HRESULT result = CheckLockFlags(flags);
  // The rectangle is checked only when the flags pass. A null rectangle locks the whole surface
  // from (0, 0).
  if (SUCCEEDED(result) && rect != nullptr) result = CheckLockRect(*rect);
  if (FAILED(result)) return result;
  UINT left = rect != nullptr ? static_cast<UINT>(rect->left) : 0;
  UINT top = rect != nullptr ? static_cast<UINT>(rect->top) : 0;
  lockedRect->Pitch = static_cast<INT>(pitch_);
  lockedRect->pBits = PixelAddress(left, top);
  // Set last, so a refused lock leaves the surface unlocked.
  locked_ = true;
  return D3D_OK;
}

HRESULT Surface::UnlockRect() {
  if (!locked_) return RefuseInvalid("IDirect3DSurface9::UnlockRect", "the surface is not locked");
  locked_ = false;
  return D3D_OK;
}

}  // namespace d3dsoft
