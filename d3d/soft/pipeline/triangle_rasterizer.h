// Coverage of one screen-space triangle, as Direct3D 9 defines it: pixel
// centres at integer coordinates, vertices snapped to 1/256 pixel, and the
// top-left rule, so that triangles sharing an edge cover each pixel once.
// Also the plane equations that interpolate the triangle's values.
#pragma once

#include <cstdint>

#include "d3d/soft/pipeline/screen_triangles.h"

namespace d3dsoft {

// Rows [top, bottom) and columns [left, right) a draw may touch.
struct PixelRect {
  int left, top, right, bottom;
};

// A value that varies linearly over the screen: a0 + dx * x + dy * y.
struct Plane {
  double a0 = 0, dx = 0, dy = 0;
  double At(double x, double y) const { return a0 + dx * x + dy * y; }
};

struct TrianglePlanes {
  Plane z;
  Plane q;
  Plane attr[kVertexAttributes];
};

class TriangleRasterizer {
 public:
  // False for a triangle without area.
  bool Setup(const ScreenTriangle& triangle);
  const TrianglePlanes& Planes() const { return planes_; }
  // Rows of the triangle inside `clip` (may be empty: top >= bottom).
  int Top(const PixelRect& clip) const;
  int Bottom(const PixelRect& clip) const;
  // Covered columns [left, right) of a row, clipped.
  void Span(int y, const PixelRect& clip, int& left, int& right) const;

 private:
  struct Edge {
    std::int64_t a, b, c;  // a * x + b * y + c >= 0 inside, x and y in pixels
  };

  Edge edges_[3];
  std::int64_t minY_ = 0, maxY_ = 0;  // in 1/256 pixel
  TrianglePlanes planes_;
};

}  // namespace d3dsoft
