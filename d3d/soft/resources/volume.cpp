/*
 * Implements one level of a volume texture as an IDirect3DVolume9 object. Reference counting and
 * device lookup go to the owning DeviceObject, container queries go to the containing object, and
 * the voxels live in a PixelBuffer that AllocatePixels sizes from the format layout. LockBox
 * checks its flags and box, then hands out a pointer into that buffer together with the whole
 * volume's row and slice pitches. It also sets a single locked flag that UnlockBox clears, so
 * locks do not nest. Pitches and VoxelAddress mean nothing until AllocatePixels has succeeded.
 */
#include "d3d/soft/resources/volume.h"

#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device_object.h"
#include "d3d/soft/resources/region_checks.h"

namespace d3dsoft {

// Keeps references to owner and container, so both must outlive the volume. The layout is derived
// once from the format here, and whether the volume may be locked is decided by the creator.
Volume::Volume(DeviceObject& owner, IUnknown& container, const D3DVOLUME_DESC& desc, bool lockable)
    : owner_(owner),
      container_(container),
      desc_(desc),
      layout_(LayoutOf(desc.Format)),
      lockable_(lockable) {}

HRESULT Volume::AllocatePixels() {
  // Each factor is checked against kMaxPixelBufferBytes before they are multiplied, so the product
  // is formed only from bounded values. The product is checked again before it is scaled by Depth.
  uint64_t rowPitch = RowPitchOf(layout_, desc_.Width);
  uint64_t rows = RowCountOf(layout_, desc_.Height);
  if (rowPitch > kMaxPixelBufferBytes || rows > kMaxPixelBufferBytes) return E_OUTOFMEMORY;
  uint64_t slicePitch = rowPitch * rows;
  if (slicePitch > kMaxPixelBufferBytes) return E_OUTOFMEMORY;
  // The buffer holds Depth slices back to back, each slicePitch bytes long. For example, 3 slices
  // of 4096 bytes ask for 12288 bytes.
  HRESULT result = pixels_.Allocate(slicePitch * desc_.Depth);
  // On failure the pitches keep their value of 0, so a volume whose allocation failed reports zero
  // pitches.
  if (FAILED(result)) return result;
  // Both values were bounded by kMaxPixelBufferBytes above before being narrowed to UINT.
  rowPitch_ = static_cast<UINT>(rowPitch);
  slicePitch_ = static_cast<UINT>(slicePitch);
  return S_OK;
}

HRESULT Volume::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return RefuseInvalid("IDirect3DVolume9::QueryInterface", "null result");
  if (riid == IID_IUnknown || riid == IID_IDirect3DVolume9) {
    // The reference taken here goes to the owner's external count, like every AddRef on this
    // object.
    AddRef();
    *object = static_cast<IDirect3DVolume9*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG Volume::AddRef() {
  // The volume has no count of its own. The count returned is the owner's, so releasing a volume
  // reference releases the owning object.
  return owner_.AddExternalRef();
}

ULONG Volume::Release() {
  return owner_.ReleaseExternalRef();
}

HRESULT Volume::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return RefuseInvalid("IDirect3DVolume9::GetDevice", "null result");
  *device = owner_.AcquireDevice();
  return D3D_OK;
}

HRESULT Volume::GetContainer(REFIID riid, void** container) {
  if (container == nullptr) {
    return RefuseInvalid("IDirect3DVolume9::GetContainer", "null result");
  }
  // The container decides which interfaces it answers and takes its own reference on success.
  return container_.QueryInterface(riid, container);
}

HRESULT Volume::GetDesc(D3DVOLUME_DESC* desc) {
  if (desc == nullptr) return RefuseInvalid("IDirect3DVolume9::GetDesc", "null description");
  *desc = desc_;
  return D3D_OK;
}

BYTE* Volume::VoxelAddress(UINT x, UINT y, UINT z) const {
  // The slice offset is formed in 64 bits before the in-slice offset from the layout is added. For
  // example, z=2 with slicePitch 4096 starts at byte 8192. Nothing here checks the coordinates, so
  // callers validate them first.
  return pixels_.data() + uint64_t{z} * slicePitch_ + OffsetOf(layout_, rowPitch_, x, y);
}

HRESULT Volume::CheckLockBox(const D3DBOX& box) const {
  const char* call = "IDirect3DVolume9::LockBox";
  // The extent is checked first, then alignment. Only width and height go to BoxOnBlocks, so depth
  // never has to fall on block boundaries.
  if (!BoxInside(box, desc_.Width, desc_.Height, desc_.Depth)) {
    return RefuseInvalid(call, "box outside the volume");
  }
  if (!BoxOnBlocks(layout_, box, desc_.Width, desc_.Height)) {
    return RefuseInvalid(call, "box not on block boundaries of the format");
  }
  return D3D_OK;
}

HRESULT Volume::LockBox(D3DLOCKED_BOX* lockedVolume, const D3DBOX* box, DWORD flags) {
  const char* call = "IDirect3DVolume9::LockBox";
  if (lockedVolume == nullptr) return RefuseInvalid(call, "null locked box");
  // Checks run in a fixed order: null output, an existing lock, lockability, then the discard
  // rules. The first failure is the one reported.
  if (locked_) return RefuseInvalid(call, "the volume is already locked");
  if (!lockable_) {
    return RefuseInvalid(call,
                         "the volume is not lockable (default pool without D3DUSAGE_DYNAMIC)");
  }
  // A discard is refused on a volume created without D3DUSAGE_DYNAMIC, and also when it is
  // combined with a read-only lock. Other flag bits are not examined.
  if ((flags & D3DLOCK_DISCARD) != 0 &&
      ((desc_.Usage & D3DUSAGE_DYNAMIC) == 0 || (flags & D3DLOCK_READONLY) != 0)) {
    return RefuseInvalid(call, "D3DLOCK_DISCARD needs a dynamic volume and a writing lock");
  }
  if (box != nullptr) {
    HRESULT result = CheckLockBox(*box);
    if (FAILED(result)) return result;
  }
  // The pitches are those of the whole volume even when a box is given, so stepping by them from
  // pBits walks rows and slices of the full buffer.
  lockedVolume->RowPitch = static_cast<INT>(rowPitch_);
  lockedVolume->SlicePitch = static_cast<INT>(slicePitch_);
  // With no box the lock starts at the first voxel. With a box it starts at the box's left, top,
  // front corner.
  lockedVolume->pBits = box != nullptr ? VoxelAddress(box->Left, box->Top, box->Front) : bits();
  locked_ = true;
  return D3D_OK;
}

HRESULT Volume::UnlockBox() {
  // Unlocking without a lock is refused. There is no count, so one UnlockBox ends the only lock.
  if (!locked_) return RefuseInvalid("IDirect3DVolume9::UnlockBox", "the volume is not locked");
  locked_ = false;
  return D3D_OK;
}

}  // namespace d3dsoft
