// Vertex processing of DrawPrimitiveUP: reads the vertices of the two
// supported layouts, transforms untransformed ones through world, view,
// projection and viewport, clips, culls, and yields screen-space triangles
// ready for rasterization.
#pragma once

#include <vector>

#include "d3d/soft/pipeline/draw_state.h"

namespace d3dsoft {

// Interpolated vertex attributes: diffuse r, g, b, a and texture u, v.
constexpr int kVertexAttributes = 6;

// A vertex in screen space. q is 1/w; the attributes are stored multiplied
// by q, so that x, y, z, q and every stored attribute vary linearly across
// the screen and perspective-correct values are attr / q.
struct ScreenVertex {
  float x, y, z, q;
  float attr[kVertexAttributes];
};

struct ScreenTriangle {
  ScreenVertex v[3];
};

// Vertex layouts DrawPrimitiveUP draws.
constexpr DWORD kFvfTransformed = 0x142;  // XYZ | DIFFUSE | TEX1
constexpr DWORD kFvfScreen = 0x144;       // XYZRHW | DIFFUSE | TEX1

// Size of a vertex of the layout, 0 for a layout the runtime cannot draw.
UINT VertexSize(DWORD fvf);

// Appends the visible triangles of the primitives. The caller has checked
// the layout, the primitive type and the vertex data.
void BuildScreenTriangles(const DrawState& state, D3DPRIMITIVETYPE type, UINT primitiveCount,
                          const std::uint8_t* vertices, UINT stride,
                          std::vector<ScreenTriangle>& out);

}  // namespace d3dsoft
