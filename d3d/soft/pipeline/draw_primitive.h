// DrawPrimitiveUP in software: vertex processing, then rasterization of the
// triangles by row bands, one band per core.
#pragma once

#include "d3d/soft/pipeline/draw_state.h"

namespace d3dsoft {

// D3DERR_INVALIDCALL for a null vertex pointer, a vertex layout other than
// 0x142 and 0x144, a stride below the layout's size or a primitive type other
// than triangle list, strip and fan; E_OUTOFMEMORY when memory runs out.
HRESULT DrawPrimitiveSoft(const DrawState& state, D3DPRIMITIVETYPE type, UINT primitiveCount,
                          const void* vertices, UINT stride);

}  // namespace d3dsoft
