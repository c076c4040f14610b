// Adjusts a texture's size, level count and format to what the device can
// create, before the texture is created.
#pragma once

#include "d3d/d3d9.h"

// width, height, depth, levels and format are in-out and may each be null; a
// null size or level count, or the value 0xFFFFFFFF, means "not given".
// usage is a set of D3DUSAGE bits (0xFFFFFFFF means none), resourceType one of
// D3DRTYPE_TEXTURE, D3DRTYPE_VOLUMETEXTURE, D3DRTYPE_CUBETEXTURE.
// D3DERR_INVALIDCALL without a device or for unknown usage bits or pool;
// D3DERR_NOTAVAILABLE when no format fits. Nothing is written on failure.
HRESULT FitTextureRequest(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* depth,
                          UINT* levels, DWORD usage, D3DFORMAT* format, D3DPOOL pool,
                          D3DRESOURCETYPE resourceType);
