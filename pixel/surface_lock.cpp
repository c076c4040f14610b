/*
 * Gives plain memory access to part of a surface or volume as a PixelBox, and keeps what it locked
 * in the SurfaceLock's members until ReleaseLock. A surface is first locked directly, with debug
 * output muted. If that LockRect fails, LockSurfaceRect tries once more with LockThroughCopy: it
 * locks a system-memory or scratch texture level, filled from the surface by CopyLockedRows or
 * through a render target. ReleaseLock unlocks and, unless the lock was read-only, writes such a
 * copy back with UpdateSurface, falling back to CopyLockedRows. Each lock call first releases the
 * previous lock.
 */
#include "pixel/surface_lock.h"
#include "pixel/format_layout_kind.h"

#include <algorithm>
#include <cstring>

#include "include/mute_debug_output.h"

namespace {

template <typename T>
void ReleaseAndClear(T*& object) {
  // Nulling the pointer lets the failure paths and ReleaseLock run over the same member again
  // without a second Release.
  if (object) object->Release();
  object = nullptr;
}

// Mutes the runtime's debug output for the lifetime of the guard.
class MutedDebugOutput {
 public:
  MutedDebugOutput() { MuteDebugOutput(1); }
  ~MutedDebugOutput() { MuteDebugOutput(0); }
  MutedDebugOutput(const MutedDebugOutput&) = delete;
  MutedDebugOutput& operator=(const MutedDebugOutput&) = delete;
};

// The region a partial lock really locks: whole blocks for the block formats,
// whole pixel pairs for the YUV formats. `whole` is set when that region
// covers the surface anyway.
struct LockRegion {
  UINT left, top, right, bottom;
  bool whole;
};

// Widens a rectangle to the format's lock granularity. Example, block format on a 16 x 16 surface:
// (5,6)-(9,10) becomes (4,4)-(12,12). Pair format, width 8: left 3 and right 6 become 2 and 6,
// with rows untouched. Other formats are returned as given with whole false.
LockRegion AlignLockRegion(D3DFORMAT format, UINT left, UINT top, UINT right, UINT bottom,
                           UINT width, UINT height) {
  if (IsBlockFormat(format)) {
    const UINT l = left & ~3u, t = top & ~3u;
    const UINT r = std::min((right + 3) & ~3u, width);
    const UINT b = std::min((bottom + 3) & ~3u, height);
    // After masking, l < 4 means l == 0. A 16 x 16 block surface asked for (1,1)-(15,15) aligns to
    // (0,0)-(16,16) and is then locked with a null rectangle.
    return {l, t, r, b, l < 4 && t < 4 && r >= width && b >= height};
  }
  if (IsPairFormat(format)) {
    const UINT l = left & ~1u;
    const UINT r = std::min((right + 1) & ~1u, width);
    return {l, top, r, bottom, l < 2 && r >= width && top == 0 && bottom == height};
  }
  return {left, top, right, bottom, false};
}

PixelBox MakePixelBox(BYTE* bits, D3DFORMAT format, UINT rowPitch, UINT slicePitch,
                      PixelBounds extent, PixelBounds box, DWORD colorKey,
                      const PALETTEENTRY* palette) {
  PixelBox pixels{};
  pixels.data = bits;
  pixels.format = format;
  pixels.rowPitch = rowPitch;
  pixels.slicePitch = slicePitch;
  pixels.extent = extent;
  pixels.box = box;
  pixels.dither = 1;
  pixels.gamma = 0;
  pixels.colorKey = colorKey;
  pixels.palette = palette;
  return pixels;
}

// The shift that makes both sides of a block-format surface multiples of 4.
UINT BlockAlignShift(const D3DSURFACE_DESC& desc) {
  if (!IsBlockFormat(desc.Format)) return 0;
  // Doubles the sides at most twice, and two doublings always give multiples of 4. A 6 x 6 block
  // surface gets shift 1 (12 x 12), a 3 x 5 one gets shift 2 (12 x 20), and other formats get 0.
  UINT shift = 0;
  while (((desc.Width << shift) % 4 != 0 || (desc.Height << shift) % 4 != 0) && shift < 2) ++shift;
  return shift;
}

// A whole write may discard only a dynamic surface, and then only when the caller asked with
// LockDiscardWhole or the surface is the single level of a texture. A surface whose container is
// not a texture never discards.
bool WholeWriteDiscards(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, DWORD flags) {
  if (!(desc.Usage & D3DUSAGE_DYNAMIC)) return false;
  if (flags & LockDiscardWhole) return true;
  IDirect3DTexture9* container = nullptr;
  if (FAILED(surface->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&container))) ||
      !container) {
    return false;
  }
  const bool onlyLevel = container->GetLevelCount() == 1;
  container->Release();
  return onlyLevel;
}

// Same rule as for surfaces, with a volume texture as the container.
bool WholeWriteDiscards(IDirect3DVolume9* volume, const D3DVOLUME_DESC& desc, DWORD flags) {
  if (!(desc.Usage & D3DUSAGE_DYNAMIC)) return false;
  if (flags & LockDiscardWhole) return true;
  IDirect3DVolumeTexture9* container = nullptr;
  if (FAILED(volume->GetContainer(IID_IDirect3DVolumeTexture9,
                                  reinterpret_cast<void**>(&container))) ||
      !container) {
    return false;
  }
  const bool onlyLevel = container->GetLevelCount() == 1;
  container->Release();
  return onlyLevel;
}

// Copies `source` into `destination` through a lockable render target, for
// surfaces (render targets, default-pool textures) that cannot be locked.
HRESULT CopyThroughRenderTarget(IDirect3DDevice9* device, IDirect3DSurface9* source,
                                IDirect3DSurface9* destination, const D3DSURFACE_DESC& desc) {
  IDirect3DSurface9* target = nullptr;
  // The target has the source's size and format and is lockable (the TRUE argument), so
  // CopyLockedRows can read it once StretchRect has filled it. It is released on every path.
  HRESULT result = device->CreateRenderTarget(desc.Width, desc.Height, desc.Format,
                                              D3DMULTISAMPLE_NONE, 0, TRUE, &target, nullptr);
  if (SUCCEEDED(result))
    result = device->StretchRect(source, nullptr, target, nullptr, D3DTEXF_NONE);
  if (SUCCEEDED(result)) result = CopyLockedRows(target, destination);
  ReleaseAndClear(target);
  return result;
}

}  // namespace

// There is at most one retry. Only a failed LockRect on the surface itself sets retryThroughCopy,
// and the second call locks the copy, which never sets it, so that call's result is returned as it
// is.
HRESULT SurfaceLock::LockSurfaceRect(PixelBox* pixels, IDirect3DSurface9* surface,
                                     const PALETTEENTRY* palette, const RECT* rect, DWORD colorKey,
                                     DWORD flags) {
  bool retryThroughCopy = false;
  const HRESULT result =
      LockSurfaceOnce(pixels, surface, palette, rect, colorKey, flags, &retryThroughCopy);
  if (!retryThroughCopy) return result;
  return LockSurfaceOnce(pixels, surface, palette, rect, colorKey, flags | LockThroughCopy,
                         &retryThroughCopy);
}

HRESULT SurfaceLock::LockSurfaceOnce(PixelBox* pixels, IDirect3DSurface9* surface,
                                     const PALETTEENTRY* palette, const RECT* rect, DWORD colorKey,
                                     DWORD flags, bool* retryThroughCopy) {
  *retryThroughCopy = false;
  // Dropping the earlier lock before any check means a call that fails leaves no older lock
  // behind.
  ReleaseLock();
  if (!pixels || !surface) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  HRESULT result = surface->GetDesc(&desc);
  if (FAILED(result)) return result;

  RECT wanted{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  if (rect) {
    // Signed fields are checked before the UINT casts. A reversed rectangle, or one reaching
    // outside the surface, is refused, while an empty one (right == left) passes.
    if (rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top ||
        static_cast<UINT>(rect->right) > desc.Width ||
        static_cast<UINT>(rect->bottom) > desc.Height) {
      return D3DERR_INVALIDCALL;
    }
    wanted = *rect;
  }
  const bool coversSurface = wanted.left == 0 && wanted.top == 0 &&
                             static_cast<UINT>(wanted.right) == desc.Width &&
                             static_cast<UINT>(wanted.bottom) == desc.Height;
  const bool partial = !coversSurface;
  // Only a lock of the whole surface that may write counts as a whole write. Its old contents are
  // not needed, so no copy is made into the temporary and a dynamic surface may be discarded.
  const bool wholeWrite = !(flags & LockReadOnly) && !partial;

  DWORD lockFlags = D3DLOCK_NOSYSLOCK | ((flags & LockReadOnly) ? D3DLOCK_READONLY : 0);
  IDirect3DSurface9* target = surface;
  if (flags & LockThroughCopy) {
    result = MakeTemporaryCopy(surface, desc, wholeWrite);
    if (FAILED(result)) return result;
    target = temporarySurface_;
  } else if (wholeWrite && WholeWriteDiscards(surface, desc, flags)) {
    lockFlags |= D3DLOCK_DISCARD;
  }

  // The default region is the whole surface, locked with a null rectangle.
  LockRegion region{0, 0, desc.Width, desc.Height, true};
  if (partial) {
    region = AlignLockRegion(desc.Format, wanted.left, wanted.top, wanted.right, wanted.bottom,
                             desc.Width, desc.Height);
  }
  const RECT lockRect{static_cast<LONG>(region.left), static_cast<LONG>(region.top),
                      static_cast<LONG>(region.right), static_cast<LONG>(region.bottom)};
  D3DLOCKED_RECT locked{};
  // A failure here is handed back to LockSurfaceRect as a request to retry through a copy.
  if (target == surface) {
    MutedDebugOutput muted;
    result = surface->LockRect(&locked, region.whole ? nullptr : &lockRect, lockFlags);
    if (FAILED(result)) {
      *retryThroughCopy = true;
      return result;
    }
  } else {
    result = target->LockRect(&locked, region.whole ? nullptr : &lockRect, lockFlags);
    if (FAILED(result)) {
      ReleaseLock();
      return result;
    }
  }

  // pBits points at the locked region's corner, so the box is the wanted rectangle made relative
  // to it. A block surface wanted at (5,6)-(9,10) and locked as (4,4)-(12,12) gives box
  // (1,2)-(5,6).
  const UINT originX = region.whole ? 0 : region.left;
  const UINT originY = region.whole ? 0 : region.top;
  const PixelBounds box{static_cast<UINT>(wanted.left) - originX,
                        static_cast<UINT>(wanted.top) - originY,
                        static_cast<UINT>(wanted.right) - originX,
                        static_cast<UINT>(wanted.bottom) - originY,
                        0,
                        1};
  *pixels =
      MakePixelBox(static_cast<BYTE*>(locked.pBits), desc.Format, static_cast<UINT>(locked.Pitch),
                   0, {0, 0, desc.Width, desc.Height, 0, 1}, box, colorKey, palette);
  // These members are set only after a successful lock. surface_ holds its own reference, and
  // ReleaseLock reads flags_ to decide whether to write the copy back.
  flags_ = flags;
  surface_ = surface;
  surface_->AddRef();
  return S_OK;
}

// The texture has shift + 1 levels, and its last level, number shift, has the surface's size. With
// shift 1, a 6 x 6 block surface gets a 12 x 12 top level and a 6 x 6 level 1. Scratch surfaces
// get a scratch copy; all others get a system-memory one.
HRESULT SurfaceLock::MakeTemporaryCopy(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc,
                                       bool wholeWrite) {
  const UINT shift = BlockAlignShift(desc);
  HRESULT result = surface->GetDevice(&device_);
  if (SUCCEEDED(result)) {
    const D3DPOOL pool = desc.Pool == D3DPOOL_SCRATCH ? D3DPOOL_SCRATCH : D3DPOOL_SYSTEMMEM;
    result = device_->CreateTexture(desc.Width << shift, desc.Height << shift, shift + 1, 0,
                                    desc.Format, pool, &temporaryTexture_, nullptr);
  }
  if (SUCCEEDED(result)) result = temporaryTexture_->GetSurfaceLevel(shift, &temporarySurface_);
  // Old contents are copied in only when they are kept, that is, not for a whole write. When the
  // row copy fails, a render-target copy is tried, but only for a shift of 0.
  if (SUCCEEDED(result) && !wholeWrite) {
    MutedDebugOutput muted;
    result = CopyLockedRows(surface, temporarySurface_);
    if (FAILED(result) && shift == 0) {
      result = CopyThroughRenderTarget(device_, surface, temporarySurface_, desc);
    }
  }
  // On failure the copy, its texture and the device are released and nulled. This leaves no copy
  // behind for a later ReleaseLock.
  if (FAILED(result)) {
    ReleaseAndClear(temporarySurface_);
    ReleaseAndClear(temporaryTexture_);
    ReleaseAndClear(device_);
  }
  return result;
}

// Follows the surface path without a retry or a temporary copy. The x and y bounds are aligned the
// same way, while the depth range is locked exactly as asked.
HRESULT SurfaceLock::LockVolumeBox(PixelBox* pixels, IDirect3DVolume9* volume,
                                   const PALETTEENTRY* palette, const D3DBOX* box, DWORD colorKey,
                                   DWORD flags) {
  ReleaseLock();
  if (!pixels || !volume) return D3DERR_INVALIDCALL;
  D3DVOLUME_DESC desc{};
  HRESULT result = volume->GetDesc(&desc);
  if (FAILED(result)) return result;
  D3DBOX wanted{0, 0, desc.Width, desc.Height, 0, desc.Depth};
  if (box) {
    // The box fields are unsigned, so only order and the upper bounds need checking. Empty ranges
    // pass.
    if (box->Right > desc.Width || box->Right < box->Left || box->Bottom > desc.Height ||
        box->Bottom < box->Top || box->Back > desc.Depth || box->Back < box->Front) {
      return D3DERR_INVALIDCALL;
    }
    wanted = *box;
  }
  const bool partial =
      !(wanted.Left == 0 && wanted.Top == 0 && wanted.Right == desc.Width &&
        wanted.Bottom == desc.Height && wanted.Front == 0 && wanted.Back == desc.Depth);
  // Volumes have no temporary copy: an unlockable one cannot be filled.
  if (desc.Pool == D3DPOOL_DEFAULT && !(desc.Usage & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
  const bool wholeWrite = !(flags & LockReadOnly) && !partial;
  DWORD lockFlags = D3DLOCK_NOSYSLOCK | ((flags & LockReadOnly) ? D3DLOCK_READONLY : 0);
  if (wholeWrite && WholeWriteDiscards(volume, desc, flags)) lockFlags |= D3DLOCK_DISCARD;

  LockRegion region{0, 0, desc.Width, desc.Height, true};
  if (partial) {
    region = AlignLockRegion(desc.Format, wanted.Left, wanted.Top, wanted.Right, wanted.Bottom,
                             desc.Width, desc.Height);
    // The alignment sees only x and y, so a box that is partial only in depth keeps a partial lock
    // even on block formats.
    region.whole = region.whole && wanted.Front == 0 && wanted.Back == desc.Depth;
  }
  const D3DBOX lockBox{region.left,   region.top,   region.right,
                       region.bottom, wanted.Front, wanted.Back};
  D3DLOCKED_BOX locked{};
  result = volume->LockBox(&locked, region.whole ? nullptr : &lockBox, lockFlags);
  if (FAILED(result)) return result;

  const UINT originX = region.whole ? 0 : region.left;
  const UINT originY = region.whole ? 0 : region.top;
  // A partial lock starts at slice Front. A box with Front 2 and Back 5 gets a relative z range of
  // 0 to 3.
  const UINT originZ = region.whole ? 0 : wanted.Front;
  const PixelBounds relative{wanted.Left - originX,  wanted.Top - originY,
                             wanted.Right - originX, wanted.Bottom - originY,
                             wanted.Front - originZ, wanted.Back - originZ};
  *pixels =
      MakePixelBox(static_cast<BYTE*>(locked.pBits), desc.Format,
                   static_cast<UINT>(locked.RowPitch), static_cast<UINT>(locked.SlicePitch),
                   {0, 0, desc.Width, desc.Height, 0, desc.Depth}, relative, colorKey, palette);
  flags_ = flags;
  volume_ = volume;
  volume_->AddRef();
  return S_OK;
}

// A volume lock and a surface lock are undone separately, so this runs correctly whichever kind is
// held.
void SurfaceLock::ReleaseLock() {
  if (volume_) {
    volume_->UnlockBox();
    ReleaseAndClear(volume_);
  }
  if (!surface_) return;
  if (temporarySurface_) {
    temporarySurface_->UnlockRect();
    // Unless the lock was read-only, the copy is written back. UpdateSurface is tried first, and a
    // direct row copy is made when it fails.
    if (!(flags_ & LockReadOnly)) {
      MutedDebugOutput muted;
      if (FAILED(device_->UpdateSurface(temporarySurface_, nullptr, surface_, nullptr))) {
        CopyLockedRows(temporarySurface_, surface_);
      }
    }
  } else {
    surface_->UnlockRect();
  }
  // The level surface is released before its texture, then the device, and then the reference
  // taken on the caller's surface.
  ReleaseAndClear(temporarySurface_);
  ReleaseAndClear(temporaryTexture_);
  ReleaseAndClear(device_);
  ReleaseAndClear(surface_);
}

// Locks both whole surfaces, source first, and unlocks the source when the destination cannot be
// locked. Rows are the smaller height, counted in block rows for block formats: height 10 gives
// (10 + 3) / 4 = 3. Each row copies the smaller pitch.
HRESULT CopyLockedRows(IDirect3DSurface9* source, IDirect3DSurface9* destination) {
  D3DSURFACE_DESC sourceDesc{}, destDesc{};
  source->GetDesc(&sourceDesc);
  destination->GetDesc(&destDesc);
  D3DLOCKED_RECT from{}, to{};
  HRESULT result = source->LockRect(&from, nullptr, 0);
  if (FAILED(result)) return result;
  result = destination->LockRect(&to, nullptr, 0);
  if (FAILED(result)) {
    source->UnlockRect();
    return result;
  }
  UINT rows = std::min(sourceDesc.Height, destDesc.Height);
  if (IsBlockFormat(sourceDesc.Format)) rows = (rows + 3) / 4;
  const size_t rowBytes = static_cast<size_t>(std::min(from.Pitch, to.Pitch));
  for (UINT row = 0; row < rows; ++row) {
    std::memcpy(static_cast<BYTE*>(to.pBits) + static_cast<size_t>(to.Pitch) * row,
                static_cast<const BYTE*>(from.pBits) + static_cast<size_t>(from.Pitch) * row,
                rowBytes);
  }
  destination->UnlockRect();
  source->UnlockRect();
  return S_OK;
}
