// Pixel moves between surfaces of one format, for the device's copy calls.
#pragma once

#include "d3d/d3d9.h"

namespace d3dsoft {

class Surface;

// Copies a rectangle whose corners lie on block boundaries to (destX, destY)
// of another surface of the same format.
void CopyBlocks(const Surface& source, const RECT& sourceRect, Surface& dest, UINT destX,
                UINT destY);

// Whether the format can be filtered linearly by StretchPixels.
bool CanFilterLinearly(D3DFORMAT format);

// Scales a rectangle of an uncompressed format into another rectangle, taking
// the nearest source pixel (D3DTEXF_NONE, D3DTEXF_POINT) or blending the four
// nearest (D3DTEXF_LINEAR, when CanFilterLinearly).
void StretchPixels(const Surface& source, const RECT& sourceRect, Surface& dest,
                   const RECT& destRect, D3DTEXTUREFILTERTYPE filter);

}  // namespace d3dsoft
