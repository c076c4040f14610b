// Texture stage 0 of the fixed-function pixel pipeline, for draws without a
// pixel shader: combines texture, diffuse colour and texture factor by the
// stage's colour and alpha operations, over a span.
#pragma once

#include "d3d/soft/pipeline/draw_state.h"

namespace d3dsoft {

// True when the stage reads its texture (so the span must be sampled).
bool StageReadsTexture(const DrawState& state);

// diffuse, texture and out hold 4 rows (r, g, b, a) of `count` (at most
// kPsLanes) values; out may not alias the inputs.
void CombineStage0(const DrawState& state, const float* const diffuse[4],
                   const float* const texture[4], float* const out[4], int count);

}  // namespace d3dsoft
