/*
 * Fills part of a Direct3D surface or volume from caller memory or from another surface or volume,
 * converting and scaling through SurfaceCopier. The from-memory functions check the source
 * rectangle or box, lock the destination into a PixelBox, describe the caller's memory as a source
 * PixelBox and pass both boxes to CopyIntoLock. The from-surface and from-volume functions lock
 * their source read-only and then call the from-memory function with the locked pointer, pitch and
 * box, so the destination is locked while the source lock is still held. Before locking anything,
 * the surface variant first offers the copy to the device when nothing needs converting.
 */
#include "pixel/surface_fill.h"
#include "pixel/format_layout_kind.h"

#include <cstring>

#include "include/mute_debug_output.h"
#include "pixel/surface_copier.h"
#include "pixel/surface_lock.h"

namespace {

// A new copier is made for each fill. kDefaultFilter is swapped for kDefaultFillFilter, and any
// success code from the copy comes back as plain S_OK.
HRESULT CopyIntoLock(const PixelBox& dest, const PixelBox& source, FilterWord filter) {
  SurfaceCopier copier;
  const HRESULT result =
      copier.Copy(dest, source, filter == kDefaultFilter ? kDefaultFillFilter : filter);
  return SUCCEEDED(result) ? S_OK : result;
}

// Used when the caller passes a null rectangle, which means the whole surface.
RECT WholeRect(const D3DSURFACE_DESC& desc) {
  return {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
}

// Lets the device copy equal-size rectangles when the pools allow it.
HRESULT TryDeviceCopy(IDirect3DSurface9* dest, const D3DSURFACE_DESC& destDesc,
                      const RECT& destRect, IDirect3DSurface9* source,
                      const D3DSURFACE_DESC& sourceDesc, const RECT& sourceRect) {
  // Device copies here never scale. For example, a 64x64 source rectangle into a 32x32 destination
  // rectangle returns E_FAIL at once, and the caller then falls back to the lock path.
  if (destRect.right - destRect.left != sourceRect.right - sourceRect.left ||
      destRect.bottom - destRect.top != sourceRect.bottom - sourceRect.top) {
    return E_FAIL;
  }
  IDirect3DDevice9* device = nullptr;
  // GetDevice adds a reference to the device, which is released below on every path that gets past
  // this line.
  if (FAILED(source->GetDevice(&device))) return E_FAIL;
  // Debug output is muted only around the device calls and is turned back on before returning.
  MuteDebugOutput(1);
  HRESULT result = E_FAIL;
  // Only a default-pool destination can take a device copy. A system-memory source goes through
  // UpdateSurface, a default-pool source through StretchRect without filtering, and every other
  // pool pair leaves E_FAIL.
  if (destDesc.Pool != D3DPOOL_DEFAULT) {
    result = E_FAIL;
  } else if (sourceDesc.Pool == D3DPOOL_SYSTEMMEM) {
    // UpdateSurface takes only the destination's top-left corner; the size comes from sourceRect,
    // which the check above made equal to destRect.
    const POINT origin{destRect.left, destRect.top};
    result = device->UpdateSurface(source, &sourceRect, dest, &origin);
  } else if (sourceDesc.Pool == D3DPOOL_DEFAULT) {
    result = device->StretchRect(source, &sourceRect, dest, &destRect, D3DTEXF_NONE);
  }
  MuteDebugOutput(0);
  device->Release();
  return result;
}

}  // namespace

HRESULT FillSurfaceFromMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                              const RECT* destRect, const void* srcMemory, D3DFORMAT srcFormat,
                              UINT srcPitch, const PALETTEENTRY* srcPalette, const RECT* srcRect,
                              FilterWord filter, D3DCOLOR colorKey) {
  // The source rectangle is required here, while destRect may be null and is passed on to the lock
  // as it is.
  if (!destSurface || !srcMemory || !srcRect) return D3DERR_INVALIDCALL;
  // Negative origins and inverted rectangles are refused. A zero-width rectangle passes this
  // check, but the copier then returns E_FAIL for the empty source as long as the destination box
  // is not empty.
  if (srcRect->left < 0 || srcRect->top < 0 || srcRect->right < srcRect->left ||
      srcRect->bottom < srcRect->top) {
    return D3DERR_INVALIDCALL;
  }
  SurfaceLock lock;
  PixelBox dest{};
  const HRESULT locked = lock.LockSurfaceRect(&dest, destSurface, destPalette, destRect, 0, 0);
  if (FAILED(locked)) return locked;
  PixelBox source{};
  // PixelBox holds a non-const pointer, so the constness of the caller's memory is cast away for
  // the source side.
  source.data = static_cast<BYTE*>(const_cast<void*>(srcMemory));
  source.format = srcFormat;
  source.rowPitch = srcPitch;
  source.slicePitch = 0;
  // Front 0 and back 1 make this a single slice, so a non-empty rectangle does not count as an
  // empty box in depth.
  source.box = {static_cast<UINT>(srcRect->left),
                static_cast<UINT>(srcRect->top),
                static_cast<UINT>(srcRect->right),
                static_cast<UINT>(srcRect->bottom),
                0,
                1};
  // Only the given rectangle is declared to exist in memory. Block formats read this extent.
  source.extent = source.box;
  // The colour key applies to the source only.
  source.colorKey = colorKey;
  source.palette = srcPalette;
  return CopyIntoLock(dest, source, filter);
}

HRESULT FillVolumeFromMemory(IDirect3DVolume9* destVolume, const PALETTEENTRY* destPalette,
                             const D3DBOX* destBox, const void* srcMemory, D3DFORMAT srcFormat,
                             UINT srcRowPitch, UINT srcSlicePitch, const PALETTEENTRY* srcPalette,
                             const D3DBOX* srcBox, FilterWord filter, D3DCOLOR colorKey) {
  // D3DBOX fields are unsigned, so only inverted boxes need rejecting; a negative origin is
  // impossible.
  if (!destVolume || !srcMemory || !srcBox) return D3DERR_INVALIDCALL;
  if (srcBox->Right < srcBox->Left || srcBox->Bottom < srcBox->Top ||
      srcBox->Back < srcBox->Front) {
    return D3DERR_INVALIDCALL;
  }
  SurfaceLock lock;
  PixelBox dest{};
  const HRESULT locked = lock.LockVolumeBox(&dest, destVolume, destPalette, destBox, 0, 0);
  if (FAILED(locked)) return locked;
  PixelBox source{};
  source.data = static_cast<BYTE*>(const_cast<void*>(srcMemory));
  source.format = srcFormat;
  source.rowPitch = srcRowPitch;
  source.slicePitch = srcSlicePitch;
  source.box = {srcBox->Left,   srcBox->Top,   srcBox->Right,
                srcBox->Bottom, srcBox->Front, srcBox->Back};
  source.extent = source.box;
  source.colorKey = colorKey;
  source.palette = srcPalette;
  return CopyIntoLock(dest, source, filter);
}

HRESULT FillSurfaceFromSurface(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                               const RECT* destRect, IDirect3DSurface9* srcSurface,
                               const PALETTEENTRY* srcPalette, const RECT* srcRect,
                               FilterWord filter, D3DCOLOR colorKey) {
  if (!destSurface || !srcSurface) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC destDesc{}, sourceDesc{};
  destSurface->GetDesc(&destDesc);
  srcSurface->GetDesc(&sourceDesc);

  // The device path is tried only without a box filter, without a colour key and with equal
  // palettes. Any failure there falls through to the lock path below.
  if (FilterKindOf(filter) != ScaleBox && colorKey == 0 && PalettesEqual(destPalette, srcPalette)) {
    const RECT destArea = destRect ? *destRect : WholeRect(destDesc);
    const RECT sourceArea = srcRect ? *srcRect : WholeRect(sourceDesc);
    if (SUCCEEDED(
            TryDeviceCopy(destSurface, destDesc, destArea, srcSurface, sourceDesc, sourceArea))) {
      return S_OK;
    }
  }

  SurfaceLock lock;
  PixelBox source{};
  // LockThroughCopy is added to the read-only flag only when one surface is both the source and
  // the destination.
  const DWORD flags = LockReadOnly | (srcSurface == destSurface ? LockThroughCopy : 0);
  HRESULT result = lock.LockSurfaceRect(&source, srcSurface, srcPalette, srcRect, 0, flags);
  if (FAILED(result)) return result;
  // The locked box, rather than srcRect, becomes the source rectangle, so it matches source.data
  // and source.rowPitch as the lock returned them.
  const RECT lockedRect{static_cast<LONG>(source.box.left), static_cast<LONG>(source.box.top),
                        static_cast<LONG>(source.box.right), static_cast<LONG>(source.box.bottom)};
  result = FillSurfaceFromMemory(destSurface, destPalette, destRect, source.data, source.format,
                                 source.rowPitch, srcPalette, &lockedRect, filter, colorKey);
  if (FAILED(result)) return result;
  // Only a default-pool source copied into a non-default destination is checked. A failed
  // cooperative level returns D3DERR_DEVICELOST even though the pixels were already written, and
  // if GetDevice fails the check is skipped.
  if (sourceDesc.Pool == D3DPOOL_DEFAULT && destDesc.Pool != D3DPOOL_DEFAULT) {
    // Pixels read from a lost device may be stale.
    IDirect3DDevice9* device = nullptr;
    if (SUCCEEDED(srcSurface->GetDevice(&device))) {
      const HRESULT cooperative = device->TestCooperativeLevel();
      device->Release();
      if (FAILED(cooperative)) return D3DERR_DEVICELOST;
    }
  }
  return S_OK;
}

HRESULT FillVolumeFromVolume(IDirect3DVolume9* destVolume, const PALETTEENTRY* destPalette,
                             const D3DBOX* destBox, IDirect3DVolume9* srcVolume,
                             const PALETTEENTRY* srcPalette, const D3DBOX* srcBox,
                             FilterWord filter, D3DCOLOR colorKey) {
  // The boxes are not checked here. FillVolumeFromMemory checks the locked box.
  if (!destVolume || !srcVolume) return D3DERR_INVALIDCALL;
  SurfaceLock lock;
  PixelBox source{};
  const DWORD flags = LockReadOnly | (srcVolume == destVolume ? LockThroughCopy : 0);
  HRESULT result = lock.LockVolumeBox(&source, srcVolume, srcPalette, srcBox, 0, flags);
  if (FAILED(result)) return result;
  // The box is rebuilt from what the lock returned, for the same reason as lockedRect in the
  // surface variant.
  const D3DBOX lockedBox{source.box.left,   source.box.top,   source.box.right,
                         source.box.bottom, source.box.front, source.box.back};
  return FillVolumeFromMemory(destVolume, destPalette, destBox, source.data, source.format,
                              source.rowPitch, source.slicePitch, srcPalette, &lockedBox, filter,
                              colorKey);
}
