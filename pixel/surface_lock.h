// Plain memory access to a rectangle of a surface or a box of a volume, as a
// PixelBox. Surfaces the runtime will not lock directly (default-pool
// textures, render targets) are locked through a temporary copy in system
// memory that is written back on release. Block-compressed and YUV formats
// are locked on their block or pixel-pair boundaries.
#pragma once

#include "d3d/d3d9.h"
#include "pixel/pixel_box.h"

constexpr DWORD LockReadOnly = 1;            // the caller only reads; nothing is written back
constexpr DWORD LockThroughCopy = 0x10000;   // lock a temporary copy instead of the surface itself
constexpr DWORD LockDiscardWhole = 0x20000;  // a whole write of a dynamic resource discards it

class SurfaceLock {
 public:
  SurfaceLock() = default;
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
  ~SurfaceLock() { ReleaseLock(); }

  // `rect`/`box` null: the whole surface or volume.
  HRESULT LockSurfaceRect(PixelBox* pixels, IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                          const RECT* rect, DWORD colorKey, DWORD flags);
  HRESULT LockVolumeBox(PixelBox* pixels, IDirect3DVolume9* volume, const PALETTEENTRY* palette,
                        const D3DBOX* box, DWORD colorKey, DWORD flags);
  // Unlocks, writes a temporary copy back unless the lock was read-only, and
  // drops every reference.
  void ReleaseLock();

 private:
  HRESULT LockSurfaceOnce(PixelBox* pixels, IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                          const RECT* rect, DWORD colorKey, DWORD flags, bool* retryThroughCopy);
  HRESULT MakeTemporaryCopy(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc,
                            bool wholeWrite);

  DWORD flags_ = 0;
  IDirect3DSurface9* surface_ = nullptr;
  IDirect3DSurface9* temporarySurface_ = nullptr;
  IDirect3DTexture9* temporaryTexture_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DVolume9* volume_ = nullptr;
};

// Copies the rows of one whole surface into another (rows of 4 x 4 blocks
// for the block formats), the smaller of the two pitches per row.
HRESULT CopyLockedRows(IDirect3DSurface9* source, IDirect3DSurface9* destination);
