// Whether a rectangle or a box a caller names lies within a resource: edges
// in order and nothing past the resource's size.
#pragma once

#include "d3d/d3d9_types.h"

namespace d3dsoft {

inline bool RectInside(const RECT& rect, UINT width, UINT height) {
  return rect.left >= 0 && rect.top >= 0 && rect.right >= rect.left && rect.bottom >= rect.top &&
         static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

inline bool BoxInside(const D3DBOX& box, UINT width, UINT height, UINT depth) {
  return box.Right >= box.Left && box.Bottom >= box.Top && box.Back >= box.Front &&
         box.Right <= width && box.Bottom <= height && box.Back <= depth;
}

}  // namespace d3dsoft
