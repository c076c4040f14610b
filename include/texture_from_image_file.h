// Making a texture from an image file, or from its bytes in memory.
#pragma once

#include "d3d/d3d9.h"
#include "include/image_info.h"

// `texture` is written on success only; `info` and `palette` (256 entries)
// may be null.
HRESULT TextureFromImageFile(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height,
                             UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                             DWORD mipFilter, DWORD colorKey, ImageInfo* info,
                             PALETTEENTRY* palette, IDirect3DTexture9** texture);

HRESULT TextureFromImageBytes(IDirect3DDevice9* device, LPCVOID bytes, UINT byteCount, UINT width,
                              UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              DWORD filter, DWORD mipFilter, DWORD colorKey, ImageInfo* info,
                              PALETTEENTRY* palette, IDirect3DTexture9** texture);
