/*
 * Draws triangle primitives in software. DrawPrimitiveSoft checks the call, clips the viewport to
 * the render target, and builds screen triangles into a vector that each thread reuses. Rasterize
 * bounds the triangles within the draw area and cuts that area into horizontal bands, sized by
 * pixel count and core count. Each band is shaded by RasterizeBand, on its own thread where one
 * can be started; the calling thread takes band 0 and any band left without a thread. All threads
 * read the same DrawState and triangles through const references and work on disjoint rows.
 */
#include "d3d/soft/pipeline/draw_primitive.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "d3d/soft/pipeline/output_merger.h"
#include "d3d/soft/pipeline/pixel_stage.h"
#include "d3d/soft/pipeline/screen_triangles.h"
#include "d3d/soft/pipeline/triangle_rasterizer.h"
#include "d3d/soft/resources/format_support.h"

namespace d3dsoft {

namespace {

// Below this many target pixels per draw a second thread costs more than it
// saves.
constexpr std::int64_t kPixelsPerThread = 1 << 16;
constexpr unsigned kMaxThreads = 8;

// The viewport clamped to the target. Sums are taken in 64 bits so X + Width cannot overflow; for
// example, X = 600 and Width = 400 on an 800-wide target gives right = 800.
PixelRect DrawArea(const DrawState& state) {
  const D3DVIEWPORT9& vp = state.viewport;
  const auto clampTo = [](std::int64_t v, std::uint32_t limit) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, limit));
  };
  return {clampTo(vp.X, state.target.width), clampTo(vp.Y, state.target.height),
          clampTo(std::int64_t{vp.X} + vp.Width, state.target.width),
          clampTo(std::int64_t{vp.Y} + vp.Height, state.target.height)};
}

void RasterizeBand(const DrawState& state, const std::vector<ScreenTriangle>& triangles,
                   PixelRect band) {
  // Each band has its own PixelStage and rasterizer, so threads share no mutable pipeline objects.
  // Triangles that Setup rejects are skipped, and Top, Bottom and Span keep every row and span
  // inside the band.
  PixelStage stage(state);
  TriangleRasterizer rasterizer;
  for (const ScreenTriangle& triangle : triangles) {
    if (!rasterizer.Setup(triangle)) continue;
    const int bottom = rasterizer.Bottom(band);
    for (int y = rasterizer.Top(band); y < bottom; ++y) {
      int left = 0;
      int right = 0;
      rasterizer.Span(y, band, left, right);
      if (left < right) stage.ShadeSpan(rasterizer.Planes(), y, left, right);
    }
  }
}

// The part of the draw area the triangles can touch.
PixelRect TrianglesArea(const std::vector<ScreenTriangle>& triangles, const PixelRect& area) {
  // The bounds start inverted (left at the area's right, right at its left), so the first vertex
  // sets every one of them.
  float left = static_cast<float>(area.right), top = static_cast<float>(area.bottom);
  float right = static_cast<float>(area.left), bottom = static_cast<float>(area.top);
  for (const ScreenTriangle& triangle : triangles) {
    for (const ScreenVertex& vertex : triangle.v) {
      left = std::min(left, vertex.x);
      right = std::max(right, vertex.x);
      top = std::min(top, vertex.y);
      bottom = std::max(bottom, vertex.y);
    }
  }
  const auto clampTo = [](float v, int low, int high) {
    return static_cast<int>(std::clamp(v, static_cast<float>(low), static_cast<float>(high)));
  };
  // One pixel of margin on each side covers the pixel-centre rounding.
  return {clampTo(std::floor(left) - 1, area.left, area.right),
          clampTo(std::floor(top) - 1, area.top, area.bottom),
          clampTo(std::ceil(right) + 1, area.left, area.right),
          clampTo(std::ceil(bottom) + 1, area.top, area.bottom)};
}

// One thread per 65536 pixels, capped by the core count (1 to 8) and by the row count, so each
// band has at least one row. For example, 640x480 = 307200 pixels wants 4 threads, and gets 4 on 8
// cores. A hardware_concurrency of 0 gives one core.
unsigned ThreadCount(const PixelRect& area) {
  const std::int64_t pixels =
      std::int64_t{area.right - area.left} * std::int64_t{area.bottom - area.top};
  // Asked once: the C library reads it from a file in /sys on every call.
  static const unsigned cores =
      std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  const auto wanted = static_cast<unsigned>(std::max<std::int64_t>(1, pixels / kPixelsPerThread));
  return std::min({cores, wanted, static_cast<unsigned>(std::max(1, area.bottom - area.top))});
}

void Rasterize(const DrawState& state, const std::vector<ScreenTriangle>& triangles,
               const PixelRect& drawArea) {
  const PixelRect area = TrianglesArea(triangles, drawArea);
  if (area.left >= area.right || area.top >= area.bottom) return;
  const unsigned threads = ThreadCount(area);
  if (threads == 1) {
    RasterizeBand(state, triangles, area);
    return;
  }
  // Band b covers rows rows*b/threads up to rows*(b+1)/threads, so the bands tile the area
  // exactly; for example, 10 rows over 3 threads gives 0-3, 3-6 and 6-10. The products are 64-bit.
  const std::int64_t rows = area.bottom - area.top;
  std::array<PixelRect, kMaxThreads> bands;
  for (unsigned b = 0; b < threads; ++b) {
    bands[b] = area;
    bands[b].top = area.top + static_cast<int>(rows * b / threads);
    bands[b].bottom = area.top + static_cast<int>(rows * (b + 1) / threads);
  }
  std::vector<std::thread> helpers;
  // Band 0 is kept for the calling thread; after the loop, bands 1 to launched-1 have helper
  // threads.
  unsigned launched = 1;
  for (; launched < threads; ++launched) {
    try {
      helpers.emplace_back(RasterizeBand, std::cref(state), std::cref(triangles), bands[launched]);
    } catch (const std::system_error&) {
      break;  // no thread to be had: this thread draws the remaining bands
    }
  }
  // The caller draws its own band and the unlaunched bands, then joins every helper before
  // returning, so state and triangles outlive the helper threads.
  RasterizeBand(state, triangles, bands[0]);
  for (unsigned b = launched; b < threads; ++b) RasterizeBand(state, triangles, bands[b]);
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

HRESULT DrawPrimitiveSoft(const DrawState& state, D3DPRIMITIVETYPE type, UINT primitiveCount,
                          const void* vertices, UINT stride) {
  // VertexSize is 0 for a vertex layout that is not supported, which makes the call invalid.
  const UINT vertexSize = VertexSize(state.fvf);
  const bool triangleType =
      type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
  if (vertices == nullptr || vertexSize == 0 || stride < vertexSize || !triangleType) {
    return D3DERR_INVALIDCALL;
  }
  // Zero primitives, a target with no bits or a non-target format, and an empty clipped viewport
  // all succeed without drawing.
  if (primitiveCount == 0) return S_OK;
  const PixelRect area = DrawArea(state);
  if (state.target.bits == nullptr || !IsRenderTargetFormat(state.target.format) ||
      area.left >= area.right || area.top >= area.bottom) {
    return S_OK;
  }
  try {
    // Kept between draws, so small draws allocate nothing.
    static thread_local std::vector<ScreenTriangle> triangles;
    triangles.clear();
    // The up-front reservation is capped at 65536 triangles, whatever primitiveCount claims.
    triangles.reserve(std::min<UINT>(primitiveCount, 1u << 16));
    BuildScreenTriangles(state, type, primitiveCount, static_cast<const std::uint8_t*>(vertices),
                         stride, triangles);
    Rasterize(state, triangles, area);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace d3dsoft
