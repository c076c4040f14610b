// The palette a texture is filled through, built from the image's palette and
// the colour key, and what that palette says about the image's real format.
#pragma once

#include <array>

#include "d3d/d3d9.h"

using FillPalette = std::array<PALETTEENTRY, 256>;

// The image's palette (256 entries of red, green, blue, alpha) with every
// entry equal to the ARGB colour key made transparent black; without an image
// palette, 256 opaque white entries.
FillPalette BuildFillPalette(const BYTE* imagePalette, D3DCOLOR colorKey);

// D3DFMT_L8 when entry i is the grey (i, i, i), D3DFMT_R3G3B2 when it is the
// 3-3-2 colour of i, both opaque; else D3DFMT_P8.
D3DFORMAT FormatOfPaletteImage(const FillPalette& palette);

// True when some entry is not fully opaque.
bool HasTranslucentEntry(const FillPalette& palette);
