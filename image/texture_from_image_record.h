// The second half of making a texture from an image file: from the decoded
// image record on.
#pragma once

#include "d3d/d3d9.h"
#include "image/image_record.h"

// As TextureFromImageBytes once the bytes are decoded into `image`. The record
// is left as it was decoded.
HRESULT TextureFromImageRecord(IDirect3DDevice9* device, ImageRecord& image, UINT width,
                               UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, DWORD filter, DWORD mipFilter, DWORD colorKey,
                               PALETTEENTRY* palette, IDirect3DTexture9** texture);
