/*
 * Runs the depth test over one horizontal span of pixels. DepthTestSpan finds the span's first
 * depth pixel and clips the span to the depth buffer's width. It then passes the row as 32- or
 * 16-bit pixels to TestRow, which encodes each depth, compares it by the draw's function, clears
 * failing pass flags and, if writes are on, stores passing depths.
 */
#include "d3d/soft/pipeline/depth_test.h"

#include <cstring>

#include "d3d/soft/pipeline/compare_function.h"
#include "d3d/soft/resources/depth_layout.h"

namespace d3dsoft {
namespace {

template <typename Pixel>
void TestRow(const DrawState& state, const DepthLayout& layout, Pixel* row, int count,
             const float* z, float* pass) {
  const std::uint32_t mask = layout.depthMask();
  for (int i = 0; i < count; ++i) {
    // A pixel refused earlier is neither tested nor written.
    if (pass[i] == 0.0f) continue;
    const std::uint32_t incoming = EncodeDepth(layout, z[i]);
    const std::uint32_t stored = row[i] & mask;
    if (!PassesComparison(state.depthFunc, incoming, stored)) {
      pass[i] = 0.0f;
    } else if (state.depthWrite) {
      // Only the depth bits are replaced; bits outside the layout's depth mask keep their old
      // value.
      row[i] = static_cast<Pixel>((row[i] & ~mask) | incoming);
    }
  }
}

}  // namespace

void DepthTestSpan(const DrawState& state, int x, int y, int count, const float* z, float* pass) {
  const SurfaceView& depth = state.depth;
  const DepthLayout layout = DepthLayoutOf(depth.format);
  // A depth buffer smaller than the target tests only where it reaches.
  if (layout.bytes == 0 || static_cast<std::uint32_t>(y) >= depth.height ||
      static_cast<std::uint32_t>(x) >= depth.width) {
    return;
  }
  // For example, x = 90, count = 20 on a 100-wide buffer tests only 10 pixels, leaving the rest as
  // they were.
  count = static_cast<int>(std::min<std::uint32_t>(count, depth.width - x));
  std::uint8_t* row = depth.bits + static_cast<std::size_t>(y) * depth.pitch +
                      static_cast<std::size_t>(x) * layout.bytes;
  if (layout.bytes == 4) {
    TestRow(state, layout, reinterpret_cast<std::uint32_t*>(row), count, z, pass);
  } else {
    TestRow(state, layout, reinterpret_cast<std::uint16_t*>(row), count, z, pass);
  }
}

}  // namespace d3dsoft
