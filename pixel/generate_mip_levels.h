// Making the lower mip levels of a texture from one of its levels.
#pragma once

#include "d3d/d3d9.h"
#include "pixel/filter_word.h"

// `texture` is a 2D, volume or cube texture; srcLevel 0xFFFFFFFF means level
// 0. filter kDefaultFilter: the box filter for power-of-two sizes, else the
// dithered tent filter. The point and box filters make each level from the
// one above it; the others make every level from srcLevel.
HRESULT GenerateMipLevels(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette,
                          UINT srcLevel, FilterWord filter);
