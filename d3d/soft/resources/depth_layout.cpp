/*
 * Maps each depth-stencil format to where its depth and stencil bits sit in a stored pixel, and
 * encodes a depth into those bits using that layout.
 */
#include "d3d/soft/resources/depth_layout.h"

#include <bit>

namespace d3dsoft {

DepthLayout DepthLayoutOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
      return {2, 0, 16, false, 0};
    case D3DFMT_D15S1:
      // Depth sits above the single stencil bit, at shift 1.
      return {2, 1, 15, false, 0x1};
    case D3DFMT_D24X8:
      return {4, 8, 24, false, 0};
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8:
      return {4, 8, 24, false, 0xFF};
    case D3DFMT_D24X4S4:
      return {4, 8, 24, false, 0xF};
    case D3DFMT_D32:
      return {4, 0, 32, false, 0};
    case D3DFMT_D32F_LOCKABLE:
      return {4, 0, 32, true, 0};
    default:
      return {};
  }
}

std::uint32_t EncodeDepth(const DepthLayout& layout, float z) {
  // Clamped to [0, 1]; NaN reads as 0.
  const float clamped = z > 0.0f ? (z < 1.0f ? z : 1.0f) : 0.0f;
  if (layout.isFloat) return std::bit_cast<std::uint32_t>(clamped);
  const double max = static_cast<double>((std::uint64_t{1} << layout.bits) - 1);
  // Rounds to nearest. For D24S8, z = 1 gives 16777215, shifted by 8 to 0xFFFFFF00; for D16, z =
  // 0.5 gives 32768.
  const auto value = static_cast<std::uint32_t>(static_cast<double>(clamped) * max + 0.5);
  return value << layout.shift;
}

}  // namespace d3dsoft
