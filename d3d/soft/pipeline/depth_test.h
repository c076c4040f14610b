// The depth test of drawing: compares each pixel's depth with the depth
// buffer by D3DRS_ZFUNC and, where it passes and D3DRS_ZWRITEENABLE is on,
// stores it.
#pragma once

#include "d3d/soft/pipeline/draw_state.h"

namespace d3dsoft {

// z: the depths of `count` pixels from (x, y); pass: 0 for pixels already
// refused, set to 0 for those failing the test.
void DepthTestSpan(const DrawState& state, int x, int y, int count, const float* z, float* pass);

}  // namespace d3dsoft
