/*
 * Turns a snapped triangle into integer edge functions and interpolation planes, then answers
 * coverage queries row by row. Setup must succeed before Top, Bottom, Span or Planes are used,
 * since those read only the edges, row bounds and planes it stores. The caller walks rows from Top
 * to Bottom and asks Span for each row's covered columns, then evaluates Planes at pixel centres.
 * Edges and row bounds are exact 64-bit integers in 1/256 pixel, so neighbouring triangles agree
 * on every pixel.
 */
#include "d3d/soft/pipeline/triangle_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace d3dsoft {

namespace {

constexpr int kSubpixelBits = 8;
// Vertices arrive clipped to the guard band; anything beyond this (or not a
// number) is refused, so the fixed-point edge arithmetic below stays far from
// overflow.
constexpr float kMaxCoordinate = 65536.0f;
constexpr double kSubpixel = 1 << kSubpixelBits;

// Rounds to the nearest 1/256 pixel, e.g. 1.3 becomes 333.
std::int64_t Snap(float v) {
  return std::llround(static_cast<double>(v) * kSubpixel);
}

// Rounds toward minus infinity where C++ division truncates, e.g. FloorDiv(-5, 2) is -3, not -2.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return -FloorDiv(-a, b);
}

// Solves f = a0 + dx * x + dy * y through the three vertices by Cramer's rule; det is twice the
// signed area and must not be zero.
Plane MakePlane(const double x[3], const double y[3], const double f[3], double det) {
  Plane p;
  p.dx = ((f[1] - f[0]) * (y[2] - y[0]) - (f[2] - f[0]) * (y[1] - y[0])) / det;
  p.dy = ((f[2] - f[0]) * (x[1] - x[0]) - (f[1] - f[0]) * (x[2] - x[0])) / det;
  p.a0 = f[0] - p.dx * x[0] - p.dy * y[0];
  return p;
}

}  // namespace

bool TriangleRasterizer::Setup(const ScreenTriangle& triangle) {
  std::int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    const ScreenVertex& v = triangle.v[i];
    if (!(std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate)) return false;
    X[i] = Snap(triangle.v[i].x);
    Y[i] = Snap(triangle.v[i].y);
  }
  // Twice the signed area in snapped units; zero means the snapped vertices are collinear or
  // coincide, even if the float ones were not.
  std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return false;
  int order[3] = {0, 1, 2};
  if (area < 0) std::swap(order[1], order[2]);  // make the winding clockwise on screen

  for (int e = 0; e < 3; ++e) {
    const int i = order[e];
    const int j = order[(e + 1) % 3];
    const std::int64_t dx = X[j] - X[i];
    const std::int64_t dy = Y[j] - Y[i];
    // Top edges run right along the top; left edges run upwards. Pixel
    // centres exactly on any other edge belong to the neighbour.
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    Edge& edge = edges_[e];
    edge.a = -dy * static_cast<std::int64_t>(kSubpixel);
    edge.b = dx * static_cast<std::int64_t>(kSubpixel);
    // Subtracting 1 turns the inside test >= 0 into > 0 for integer values, so a pixel centre
    // exactly on a non-top-left edge is left out.
    edge.c = dy * X[i] - dx * Y[i] - (topLeft ? 0 : 1);
  }
  minY_ = std::min({Y[0], Y[1], Y[2]});
  maxY_ = std::max({Y[0], Y[1], Y[2]});

  double x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = static_cast<double>(X[i]) / kSubpixel;
    y[i] = static_cast<double>(Y[i]) / kSubpixel;
  }
  // Planes use the snapped positions, so interpolated values agree with the coverage the edges
  // compute.
  const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  const auto plane = [&](auto value) {
    const double f[3] = {value(triangle.v[0]), value(triangle.v[1]), value(triangle.v[2])};
    return MakePlane(x, y, f, det);
  };
  planes_.z = plane([](const ScreenVertex& v) { return double{v.z}; });
  planes_.q = plane([](const ScreenVertex& v) { return double{v.q}; });
  for (int k = 0; k < kVertexAttributes; ++k) {
    planes_.attr[k] = plane([k](const ScreenVertex& v) { return double{v.attr[k]}; });
  }
  return true;
}

int TriangleRasterizer::Top(const PixelRect& clip) const {
  // First pixel row whose centre is at or below the top vertex, e.g. minY_ 300 (about 1.17 px)
  // gives row 2.
  const std::int64_t top = CeilDiv(minY_, static_cast<std::int64_t>(kSubpixel));
  return static_cast<int>(std::max<std::int64_t>(top, clip.top));
}

int TriangleRasterizer::Bottom(const PixelRect& clip) const {
  // Last row at or above the bottom vertex, plus one because Bottom is exclusive.
  const std::int64_t bottom = FloorDiv(maxY_, static_cast<std::int64_t>(kSubpixel)) + 1;
  return static_cast<int>(std::min<std::int64_t>(bottom, clip.bottom));
}

void TriangleRasterizer::Span(int y, const PixelRect& clip, int& left, int& right) const {
  std::int64_t lo = clip.left;
  std::int64_t hi = clip.right;  // exclusive
  for (const Edge& edge : edges_) {
    const std::int64_t rest = edge.b * y + edge.c;  // a * x + rest >= 0
    if (edge.a > 0) {
      // A positive a bounds x from below: x >= -rest / a, rounded up.
      lo = std::max(lo, CeilDiv(-rest, edge.a));
    } else if (edge.a < 0) {
      // A negative a bounds x from above; the + 1 makes the bound exclusive.
      hi = std::min(hi, FloorDiv(rest, -edge.a) + 1);
    } else if (rest < 0) {
      // A horizontal edge covers either the whole row or none of it.
      hi = lo;
    }
  }
  left = static_cast<int>(lo);
  // Taking the max keeps an empty span at zero width instead of right < left.
  right = static_cast<int>(std::max(lo, hi));
}

}  // namespace d3dsoft
