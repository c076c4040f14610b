// Checks of a rectangle or a box a caller names: that it lies within the
// resource (edges in order, nothing past its size), and that its edges fall
// on the format's block boundaries or the resource's edges.
#pragma once

#include "d3d/d3d9_types.h"
#include "d3d/soft/resources/format_layout.h"

namespace d3dsoft {

inline bool RectInside(const RECT& rect, UINT width, UINT height) {
  return rect.left >= 0 && rect.top >= 0 && rect.right >= rect.left && rect.bottom >= rect.top &&
         static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

inline bool BoxInside(const D3DBOX& box, UINT width, UINT height, UINT depth) {
  return box.Right >= box.Left && box.Bottom >= box.Top && box.Back >= box.Front &&
         box.Right <= width && box.Bottom <= height && box.Back <= depth;
}

inline bool EdgesOnBlocks(const FormatLayout& layout, UINT left, UINT top, UINT right, UINT bottom,
                          UINT width, UINT height) {
  return OnBlockColumn(layout, left, width) && OnBlockColumn(layout, right, width) &&
         OnBlockRow(layout, top, height) && OnBlockRow(layout, bottom, height);
}

// For a rectangle already found inside the resource.
inline bool RectOnBlocks(const FormatLayout& layout, const RECT& rect, UINT width, UINT height) {
  return EdgesOnBlocks(layout, static_cast<UINT>(rect.left), static_cast<UINT>(rect.top),
                       static_cast<UINT>(rect.right), static_cast<UINT>(rect.bottom), width,
                       height);
}

inline bool BoxOnBlocks(const FormatLayout& layout, const D3DBOX& box, UINT width, UINT height) {
  return EdgesOnBlocks(layout, box.Left, box.Top, box.Right, box.Bottom, width, height);
}

}  // namespace d3dsoft
