/*
 * Clears the render target and the depth-stencil surface in software. ClearSoft checks the flags
 * and rectangles, then builds a Fill for each surface holding the packed value, a mask of old bits
 * to keep and the pixel size. ClearSurface clips each rectangle, or the whole surface when none
 * are given, to the viewport and the surface. FillRect then hands row bands to ForRowBands, and
 * FillRows writes them. Keeping bits lets a stencil-only clear leave depth untouched.
 */
#include "d3d/soft/pipeline/clear_surfaces.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "d3d/soft/pipeline/output_merger.h"
#include "d3d/soft/resources/depth_layout.h"
#include "d3d/soft/resources/format_support.h"
#include "platform/row_bands.h"

namespace d3dsoft {

namespace {

// ClearSurface skips a Fill whose bytes is 0. FillRows writes 32-bit words when bytes is 4 and
// 16-bit words otherwise.
struct Fill {
  std::uint32_t value;
  std::uint32_t keep;  // bits of the old pixel that stay
  int bytes;
};

// How a depth-stencil pixel takes the depth (when asked) and the stencil
// (when asked); bytes 0 for a format without a known layout.
Fill DepthFill(D3DFORMAT format, bool depth, bool stencil, float z, DWORD s) {
  const DepthLayout layout = DepthLayoutOf(format);
  std::uint32_t value = 0, written = 0;
  // Each requested part adds its bits to both value and written, and only the stencil bits of s
  // are used.
  if (depth) value |= EncodeDepth(layout, z), written |= layout.depthMask();
  if (stencil) value |= s & layout.stencilMask, written |= layout.stencilMask;
  // keep is the complement of what was written: a depth-only clear keeps the old stencil bits, and
  // a clear of both keeps nothing.
  return {value, ~written, layout.bytes};
}

void FillRows(const SurfaceView& surface, const Fill& fill, const D3DRECT& r) {
  for (LONG y = r.y1; y < r.y2; ++y) {
    // The row address is y rows of pitch bytes plus x1 pixels of fill.bytes each, computed in
    // size_t.
    std::uint8_t* row = surface.bits + static_cast<std::size_t>(y) * surface.pitch +
                        static_cast<std::size_t>(r.x1) * fill.bytes;
    const auto width = static_cast<std::size_t>(r.x2 - r.x1);
    if (fill.bytes == 4) {
      auto* pixels = reinterpret_cast<std::uint32_t*>(row);
      for (std::size_t i = 0; i < width; ++i) pixels[i] = (pixels[i] & fill.keep) | fill.value;
    } else {
      auto* pixels = reinterpret_cast<std::uint16_t*>(row);
      for (std::size_t i = 0; i < width; ++i) {
        // The 32-bit keep and value are applied, then narrowed to the 16-bit pixel.
        pixels[i] = static_cast<std::uint16_t>((pixels[i] & fill.keep) | fill.value);
      }
    }
  }
}

void FillRect(const SurfaceView& surface, const Fill& fill, const D3DRECT& r) {
  // Skips empty rectangles, which Clip produces for rectangles outside the viewport.
  if (r.y2 <= r.y1 || r.x2 <= r.x1) return;
  const auto rows = static_cast<std::uint32_t>(r.y2 - r.y1);
  // The total byte count is computed in 64 bits and passed with the row count. Each band is a
  // half-open row range [first, end) counted from r.y1.
  const std::uint64_t bytes =
      std::uint64_t{rows} * static_cast<std::uint64_t>(r.x2 - r.x1) * fill.bytes;
  ForRowBands(rows, bytes, [&](std::uint32_t first, std::uint32_t end) {
    D3DRECT band = r;
    band.y1 = r.y1 + static_cast<LONG>(first);
    band.y2 = r.y1 + static_cast<LONG>(end);
    FillRows(surface, fill, band);
  });
}

// The rectangle clipped to the viewport and the surface.
D3DRECT Clip(const D3DRECT& r, const D3DVIEWPORT9& vp, const SurfaceView& surface) {
  // Each far edge is the smaller of the viewport's end and the surface size. These are 64-bit
  // because X + Width can exceed 32 bits.
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{vp.X} + vp.Width, surface.width);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{vp.Y} + vp.Height, surface.height);
  D3DRECT c;
  // The start edges are clamped into [viewport start, far edge]. The max keeps the clamp bounds
  // ordered, as std::clamp requires, when the viewport starts past the surface edge.
  c.x1 =
      static_cast<LONG>(std::clamp<std::int64_t>(r.x1, vp.X, std::max<std::int64_t>(vp.X, right)));
  c.y1 =
      static_cast<LONG>(std::clamp<std::int64_t>(r.y1, vp.Y, std::max<std::int64_t>(vp.Y, bottom)));
  // The end edges are clamped between the clipped start and the far edge, so a rectangle outside
  // the viewport becomes empty. Viewport X 100 and Width 200 on a 256-wide surface give right 256,
  // so x 50..400 becomes 100..256.
  c.x2 =
      static_cast<LONG>(std::clamp<std::int64_t>(r.x2, c.x1, std::max<std::int64_t>(c.x1, right)));
  c.y2 =
      static_cast<LONG>(std::clamp<std::int64_t>(r.y2, c.y1, std::max<std::int64_t>(c.y1, bottom)));
  return c;
}

void ClearSurface(const SurfaceView& surface, const Fill& fill, const D3DVIEWPORT9& vp, DWORD count,
                  const D3DRECT* rects) {
  if (surface.bits == nullptr || fill.bytes == 0) return;
  const D3DRECT whole = {0, 0, static_cast<LONG>(surface.width), static_cast<LONG>(surface.height)};
  // A count of 0 clears the whole surface, still limited to the viewport.
  if (count == 0) return FillRect(surface, fill, Clip(whole, vp, surface));
  for (DWORD i = 0; i < count; ++i) FillRect(surface, fill, Clip(rects[i], vp, surface));
}

}  // namespace

HRESULT ClearSoft(const DrawState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                  D3DCOLOR color, float z, DWORD stencil) {
  constexpr DWORD kKnown = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  const bool depthAsked = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
  // Refused when there is no known flag, any unknown flag, a rectangle count with a null array, or
  // a depth or stencil clear without a depth surface.
  if ((flags & kKnown) == 0 || (flags & ~kKnown) != 0 || (count != 0 && rects == nullptr) ||
      (depthAsked && state.depth.bits == nullptr)) {
    return D3DERR_INVALIDCALL;
  }
  if (flags & D3DCLEAR_TARGET) {
    // The two 32-bit formats use 4-byte pixels and other render target formats 2. A
    // non-render-target format gives 0, so nothing is written. keep 0 replaces the whole pixel.
    const bool wide =
        state.target.format == D3DFMT_A8R8G8B8 || state.target.format == D3DFMT_X8R8G8B8;
    const Fill fill = {PackTargetColor(state.target.format, color), 0,
                       IsRenderTargetFormat(state.target.format) ? (wide ? 4 : 2) : 0};
    ClearSurface(state.target, fill, state.viewport, count, rects);
  }
  if (depthAsked) {
    const Fill fill = DepthFill(state.depth.format, (flags & D3DCLEAR_ZBUFFER) != 0,
                                (flags & D3DCLEAR_STENCIL) != 0, z, stencil);
    ClearSurface(state.depth, fill, state.viewport, count, rects);
  }
  return S_OK;
}

}  // namespace d3dsoft
