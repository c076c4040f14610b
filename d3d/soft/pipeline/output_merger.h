// The last step of drawing a span: alpha test, depth test, alpha blending
// with the render target, the colour write mask, and the write with
// round-to-nearest quantisation to the target's format (one of the render
// target formats).
#pragma once

#include "d3d/soft/pipeline/draw_state.h"

namespace d3dsoft {

// color: rows r, g, b, a of `count` (at most kPsLanes) shaded values, clamped here
// to [0, 1] (read only; several channels may share one row); alive: 0 for
// pixels a shader cancelled, 1 otherwise; z: the pixels' depths (read only
// when the depth test is on). The span starts at (x, y) and lies inside the
// target.
void MergeSpan(const DrawState& state, int x, int y, int count, const float* const color[4],
               const float* alive, const float* z);

// Packs a colour for the target's format (Clear uses it).
std::uint32_t PackTargetColor(D3DFORMAT format, D3DCOLOR color);

}  // namespace d3dsoft
