// Filling surfaces and volumes from memory or from other surfaces and
// volumes, converting and scaling through the surface copier.
#pragma once

#include "d3d/d3d9.h"
#include "pixel/filter_word.h"

// `srcMemory` holds pixel (0, 0) of the source image; `srcRect` is required.
// destRect null: the whole surface. colorKey 0: none. filter kDefaultFilter:
// kDefaultFillFilter.
HRESULT FillSurfaceFromMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                              const RECT* destRect, const void* srcMemory, D3DFORMAT srcFormat,
                              UINT srcPitch, const PALETTEENTRY* srcPalette, const RECT* srcRect,
                              FilterWord filter, D3DCOLOR colorKey);

HRESULT FillVolumeFromMemory(IDirect3DVolume9* destVolume, const PALETTEENTRY* destPalette,
                             const D3DBOX* destBox, const void* srcMemory, D3DFORMAT srcFormat,
                             UINT srcRowPitch, UINT srcSlicePitch, const PALETTEENTRY* srcPalette,
                             const D3DBOX* srcBox, FilterWord filter, D3DCOLOR colorKey);

// Both rectangles may be null (the whole surface). Equal-size copies between
// default-pool surfaces, or from system memory into the default pool, are
// left to the device when no box filter or colour key is asked for.
HRESULT FillSurfaceFromSurface(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                               const RECT* destRect, IDirect3DSurface9* srcSurface,
                               const PALETTEENTRY* srcPalette, const RECT* srcRect,
                               FilterWord filter, D3DCOLOR colorKey);

HRESULT FillVolumeFromVolume(IDirect3DVolume9* destVolume, const PALETTEENTRY* destPalette,
                             const D3DBOX* destBox, IDirect3DVolume9* srcVolume,
                             const PALETTEENTRY* srcPalette, const D3DBOX* srcBox,
                             FilterWord filter, D3DCOLOR colorKey);
