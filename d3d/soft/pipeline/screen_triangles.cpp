/*
 * Turns DrawPrimitiveUP vertex data into clipped, culled screen-space triangles.
 * BuildScreenTriangles walks the primitives by type, decodes each vertex with ReadVertex and hands
 * each triple to TriangleBuilder. Screen-layout vertices go straight to screen space. The others
 * are multiplied by world, view and projection, clipped in homogeneous space, divided by w and
 * mapped through the viewport. Each polygon is then cut to the guard band, fanned back into
 * triangles, culled by winding and appended to the caller's vector.
 */
#include "d3d/soft/pipeline/screen_triangles.h"

#include <cmath>
#include <cstring>

namespace d3dsoft {

namespace {

// Screen-space clipping keeps coordinates within this many pixels of the
// origin, so that the rasterizer's fixed-point edge arithmetic cannot
// overflow; the largest render target is far inside it.
constexpr float kGuardBand = 32768.0f;
// Clip-space w below this counts as behind the eye.
constexpr float kMinW = 1e-7f;
// A triangle meets at most eleven planes (seven homogeneous, four guard-band), and each adds at
// most one vertex, so 14 at most. ClipPolygon drops any vertex past this cap.
constexpr int kMaxPolygon = 16;

struct ClipVertex {
  float p[4];
  float attr[kVertexAttributes];
};

struct InputVertex {
  float position[4];  // x, y, z and rhw (screen layout) or 1
  float attr[kVertexAttributes];
};

// Reads 3 or 4 position floats, then an ARGB D3DCOLOR, then u and v. For example, 0x80FF0000 gives
// r = 1, g = 0, b = 0 and a = 128/255 ≈ 0.502.
InputVertex ReadVertex(const std::uint8_t* at, DWORD fvf) {
  InputVertex v{};
  const int positionFloats = fvf == kFvfScreen ? 4 : 3;
  std::memcpy(v.position, at, sizeof(float) * static_cast<std::size_t>(positionFloats));
  if (positionFloats == 3) v.position[3] = 1.0f;
  at += sizeof(float) * static_cast<std::size_t>(positionFloats);
  D3DCOLOR color;
  std::memcpy(&color, at, sizeof color);
  constexpr float kScale = 1.0f / 255.0f;
  v.attr[0] = static_cast<float>((color >> 16) & 0xFF) * kScale;
  v.attr[1] = static_cast<float>((color >> 8) & 0xFF) * kScale;
  v.attr[2] = static_cast<float>(color & 0xFF) * kScale;
  v.attr[3] = static_cast<float>(color >> 24) * kScale;
  std::memcpy(&v.attr[4], at + sizeof color, 2 * sizeof(float));
  return v;
}

// Row-vector convention: a point times Multiply(world, view) is moved by world first.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

// Treats the vertex as N consecutive floats, so positions and attributes are interpolated alike;
// the struct must contain only floats.
template <typename Vertex, int N>
Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
  Vertex r;
  const auto* pa = reinterpret_cast<const float*>(&a);
  const auto* pb = reinterpret_cast<const float*>(&b);
  auto* pr = reinterpret_cast<float*>(&r);
  for (int k = 0; k < N; ++k) pr[k] = pa[k] + (pb[k] - pa[k]) * t;
  return r;
}

// Sutherland-Hodgman against one plane; `distance` is >= 0 inside.
template <typename Vertex, typename Distance>
int ClipPolygon(Vertex* polygon, int count, Distance distance) {
  constexpr int kFloats = sizeof(Vertex) / sizeof(float);
  Vertex out[kMaxPolygon];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const Vertex& a = polygon[i];
    const Vertex& b = polygon[(i + 1) % count];
    const float da = distance(a);
    const float db = distance(b);
    // An inside vertex is kept. An edge that crosses the plane also adds the crossing point at t =
    // da / (da - db); for example, da = 2 and db = -1 give t = 2/3, where the distance is 0.
    if (da >= 0.0f && n < kMaxPolygon) out[n++] = a;
    if ((da >= 0.0f) != (db >= 0.0f) && n < kMaxPolygon) {
      out[n++] = Lerp<Vertex, kFloats>(a, b, da / (da - db));
    }
  }
  // The result replaces the input in place; when n is 0 nothing is copied and the triangle
  // disappears.
  std::memcpy(static_cast<void*>(polygon), out, sizeof(Vertex) * static_cast<std::size_t>(n));
  return n;
}

// A pre-transformed vertex with any non-finite value or rhw <= 0 rejects the whole triangle.
bool Finite(const ScreenVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.q) &&
         v.q > 0.0f;
}

bool Culled(const ScreenTriangle& t, DWORD cullMode) {
  const float area =
      (t.v[1].x - t.v[0].x) * (t.v[2].y - t.v[0].y) - (t.v[2].x - t.v[0].x) * (t.v[1].y - t.v[0].y);
  // Positive area is clockwise on the screen (y grows downwards).
  if (cullMode == D3DCULL_CCW) return area < 0.0f;
  if (cullMode == D3DCULL_CW) return area > 0.0f;
  // Any other cull mode keeps both windings.
  return false;
}

class TriangleBuilder {
 public:
  TriangleBuilder(const DrawState& state, std::vector<ScreenTriangle>& out)
      : state_(state), out_(out) {
    // Combined once per draw, so each vertex needs a single matrix product.
    transform_ = Multiply(Multiply(state.world, state.view), state.projection);
  }

  void Add(const InputVertex& a, const InputVertex& b, const InputVertex& c) {
    if (state_.fvf == kFvfScreen) {
      ScreenVertex polygon[kMaxPolygon] = {FromScreen(a), FromScreen(b), FromScreen(c)};
      for (int i = 0; i < 3; ++i) {
        if (!Finite(polygon[i])) return;
      }
      EmitClipped(polygon, 3);
      return;
    }
    ClipVertex polygon[kMaxPolygon] = {Transform(a), Transform(b), Transform(c)};
    int n = 3;
    for (int i = 0; i < 3; ++i) {
      for (float component : polygon[i].p) {
        if (!std::isfinite(component)) return;
      }
    }
    // Clipping to w > kMinW and z >= 0 always happens; this keeps the division by w finite and
    // positive. The far plane (z <= w) and the side planes (-w <= x, y <= w) apply only when
    // clipping is on.
    n = ClipPolygon(polygon, n, [](const ClipVertex& v) { return v.p[3] - kMinW; });
    n = ClipPolygon(polygon, n, [](const ClipVertex& v) { return v.p[2]; });
    if (state_.clipping) {
      n = ClipPolygon(polygon, n, [](const ClipVertex& v) { return v.p[3] - v.p[2]; });
      for (int axis = 0; axis < 2; ++axis) {
        n = ClipPolygon(polygon, n, [axis](const ClipVertex& v) { return v.p[3] - v.p[axis]; });
        n = ClipPolygon(polygon, n, [axis](const ClipVertex& v) { return v.p[3] + v.p[axis]; });
      }
    }
    ScreenVertex screen[kMaxPolygon];
    for (int i = 0; i < n; ++i) screen[i] = ToScreen(polygon[i]);
    EmitClipped(screen, n);
  }

 private:
  // Attributes are multiplied by rhw, the same linear-in-screen form that ToScreen produces.
  static ScreenVertex FromScreen(const InputVertex& v) {
    ScreenVertex s{v.position[0], v.position[1], v.position[2], v.position[3], {}};
    for (int k = 0; k < kVertexAttributes; ++k) s.attr[k] = v.attr[k] * s.q;
    return s;
  }

  // Computes (x, y, z, 1) times transform_; position[3] is not read.
  ClipVertex Transform(const InputVertex& v) const {
    ClipVertex c{};
    for (int j = 0; j < 4; ++j) {
      c.p[j] = v.position[0] * transform_.m[0][j] + v.position[1] * transform_.m[1][j] +
               v.position[2] * transform_.m[2][j] + transform_.m[3][j];
    }
    std::memcpy(c.attr, v.attr, sizeof c.attr);
    return c;
  }

  // For example, with vp.X = 0 and Width = 640, x/w = 0 maps to 320 and x/w = 1 to 640. y is
  // flipped, so y/w = 1 lands on row vp.Y, and z/w in [0, 1] spans [MinZ, MaxZ].
  ScreenVertex ToScreen(const ClipVertex& c) const {
    const D3DVIEWPORT9& vp = state_.viewport;
    const float q = 1.0f / c.p[3];
    ScreenVertex s;
    s.x = static_cast<float>(vp.X) + (1.0f + c.p[0] * q) * 0.5f * static_cast<float>(vp.Width);
    s.y = static_cast<float>(vp.Y) + (1.0f - c.p[1] * q) * 0.5f * static_cast<float>(vp.Height);
    s.z = vp.MinZ + c.p[2] * q * (vp.MaxZ - vp.MinZ);
    s.q = q;
    for (int k = 0; k < kVertexAttributes; ++k) s.attr[k] = c.attr[k] * q;
    return s;
  }

  void EmitClipped(ScreenVertex* polygon, int n) {
    n = ClipPolygon(polygon, n, [](const ScreenVertex& v) { return v.x + kGuardBand; });
    n = ClipPolygon(polygon, n, [](const ScreenVertex& v) { return kGuardBand - v.x; });
    n = ClipPolygon(polygon, n, [](const ScreenVertex& v) { return v.y + kGuardBand; });
    n = ClipPolygon(polygon, n, [](const ScreenVertex& v) { return kGuardBand - v.y; });
    // Fans from vertex 0: five vertices give (0,1,2), (0,2,3) and (0,3,4). Clipping keeps the
    // winding, so each piece culls like the original triangle.
    for (int i = 1; i + 1 < n; ++i) {
      const ScreenTriangle t{{polygon[0], polygon[i], polygon[i + 1]}};
      if (!Culled(t, state_.cullMode)) out_.push_back(t);
    }
  }

  const DrawState& state_;
  std::vector<ScreenTriangle>& out_;
  D3DMATRIX transform_;
};

}  // namespace

UINT VertexSize(DWORD fvf) {
  // 24 bytes is three position floats, a 4-byte colour and two texture floats; 28 adds rhw.
  if (fvf == kFvfTransformed) return 24;
  if (fvf == kFvfScreen) return 28;
  return 0;
}

void BuildScreenTriangles(const DrawState& state, D3DPRIMITIVETYPE type, UINT primitiveCount,
                          const std::uint8_t* vertices, UINT stride,
                          std::vector<ScreenTriangle>& out) {
  TriangleBuilder builder(state, out);
  // The index is 64-bit, so i * stride is computed without 32-bit overflow.
  const auto vertex = [&](std::uint64_t i) { return ReadVertex(vertices + i * stride, state.fvf); };
  for (std::uint64_t p = 0; p < primitiveCount; ++p) {
    switch (type) {
      case D3DPT_TRIANGLELIST:
        builder.Add(vertex(3 * p), vertex(3 * p + 1), vertex(3 * p + 2));
        break;
      case D3DPT_TRIANGLESTRIP:
        // Every second triangle of a strip is reversed to keep one winding.
        if (p % 2 == 0) {
          builder.Add(vertex(p), vertex(p + 1), vertex(p + 2));
        } else {
          builder.Add(vertex(p + 1), vertex(p), vertex(p + 2));
        }
        break;
      default:
        // Any other type is drawn as a fan: primitive p uses vertices 0, p + 1 and p + 2.
        builder.Add(vertex(0), vertex(p + 1), vertex(p + 2));
        break;
    }
  }
}

}  // namespace d3dsoft
