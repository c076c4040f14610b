// How depth-stencil formats store depth and stencil: the Clear of the depth
// buffer and the depth test of drawing both read and write through it.
#pragma once

#include <cstdint>

#include "d3d/d3d9_types.h"

namespace d3dsoft {

struct DepthLayout {
  int bytes = 0;  // 0: a format the runtime cannot read or write
  int shift = 0;  // depth bits start here
  int bits = 0;   // unsigned normalised depth of this width; 32 with isFloat: a float
  bool isFloat = false;
  std::uint32_t stencilMask = 0;

  std::uint32_t depthMask() const {
    return static_cast<std::uint32_t>(((std::uint64_t{1} << bits) - 1) << shift);
  }
};

DepthLayout DepthLayoutOf(D3DFORMAT format);

// The stored depth bits (already shifted into place) of a depth in [0, 1].
std::uint32_t EncodeDepth(const DepthLayout& layout, float z);

}  // namespace d3dsoft
