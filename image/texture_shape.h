// The size and format a texture made from an image asks for, before the
// device adjusts them.
#pragma once

#include "d3d/d3d9.h"
#include "image/fill_palette.h"

// Requested side lengths: the image's own size.
constexpr UINT ImageSize = 0xFFFFFFFE;

// The side a texture asks for: the image's own for ImageSize, the image's
// rounded up to a power of two for 0 and 0xFFFFFFFF, else the requested one.
UINT RequestedSide(UINT requested, UINT imageSide);

// The format for an image in `imageFormat` when the caller leaves it open: a
// colour key (still to apply) asks for a format with alpha where the image
// has none; private formats become public; R8G8B8 only in the scratch pool.
D3DFORMAT FormatForImage(D3DFORMAT imageFormat, D3DCOLOR colorKey, DWORD usage, D3DPOOL pool);

// Palettized formats stay only when the caller takes the image's palette
// (`keepsPalette`); otherwise the texture holds the palette's colours.
D3DFORMAT WithoutUnkeptPalette(D3DFORMAT format, bool keepsPalette, const FillPalette& palette);
