// Clear in software: fills the viewport (or the given rectangles inside it)
// of the render target with a colour and of the depth buffer with a depth
// and stencil value.
#pragma once

#include "d3d/soft/pipeline/draw_state.h"

namespace d3dsoft {

// D3DERR_INVALIDCALL for no flags, a rectangle count without rectangles, or
// a depth or stencil clear without a depth buffer.
HRESULT ClearSoft(const DrawState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                  D3DCOLOR color, float z, DWORD stencil);

}  // namespace d3dsoft
