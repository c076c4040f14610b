/*
 * Carries out Clear in software. ClearSoft checks the flags and rectangles, builds one Fill for
 * each surface it must touch and hands it to ClearSurface. A Fill is a value to write plus a mask
 * of the old bits to keep. ClearSurface clips each rectangle, or the whole surface when none is
 * given, to the viewport and the surface, and FillRect writes the rows as 16- or 32-bit pixels.
 * The depth fill keeps the stencil bits when only depth is cleared, and the other way round, so
 * one pass over a combined format serves both flags.
 */
#include "d3d/soft/clear_surfaces.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "d3d/soft/format_support.h"
#include "d3d/soft/output_merger.h"

namespace d3dsoft {

namespace {

// A clear of one surface: each pixel becomes (old & keep) | value, read and written as 2 or 4
// bytes. Bytes 0 means the format has no known layout, and the surface is left alone.
struct Fill {
  std::uint32_t value;
  std::uint32_t keep;  // bits of the old pixel that stay
  int bytes;
};

// Maps z, clamped to [0, 1], onto an unsigned integer of the given width, rounding to nearest.
// Doubles hold the 32-bit maximum exactly. Example: z = 0.5 with 16 bits gives 0.5 * 65535 + 0.5 =
// 32768.
std::uint32_t DepthUnorm(float z, int bits) {
  const double max = static_cast<double>((std::uint64_t{1} << bits) - 1);
  return static_cast<std::uint32_t>(std::clamp(static_cast<double>(z), 0.0, 1.0) * max + 0.5);
}

// How a depth-stencil pixel takes the depth (when asked) and the stencil
// (when asked); bytes 0 for a format without a known layout.
Fill DepthFill(D3DFORMAT format, bool depth, bool stencil, float z, DWORD s) {
  // Each case sets the depth bits and their place in the pixel, and the stencil bits and theirs; a
  // mask left at 0 means the format has nothing of that kind to write.
  std::uint32_t depthBits = 0, depthMask = 0, stencilBits = 0, stencilMask = 0;
  int bytes = 4;
  switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
      bytes = 2, depthBits = DepthUnorm(z, 16), depthMask = 0xFFFF;
      break;
    case D3DFMT_D15S1:
      // The 15-bit depth sits above the single stencil bit: z = 1 gives 32767 << 1 = 0xFFFE.
      bytes = 2, depthBits = DepthUnorm(z, 15) << 1, depthMask = 0xFFFE;
      stencilBits = s & 1, stencilMask = 1;
      break;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
      // The 24-bit depth fills the top three bytes and the stencil the low byte. D24X8 keeps a
      // stencil mask of 0, so a stencil clear writes nothing there, and D24X4S4 takes only four
      // stencil bits.
      depthBits = DepthUnorm(z, 24) << 8, depthMask = 0xFFFFFF00;
      stencilMask = format == D3DFMT_D24S8 || format == D3DFMT_D24FS8 ? 0xFF
                    : format == D3DFMT_D24X4S4                        ? 0x0F
                                                                      : 0;
      stencilBits = s & stencilMask;
      break;
    case D3DFMT_D32:
      depthBits = DepthUnorm(z, 32), depthMask = 0xFFFFFFFF;
      break;
    case D3DFMT_D32F_LOCKABLE:
      // The float depth is stored as its bit pattern after clamping to [0, 1].
      depthBits = std::bit_cast<std::uint32_t>(std::clamp(z, 0.0f, 1.0f)), depthMask = ~0u;
      break;
    default:
      // Bytes 0 tells ClearSurface there is nothing to fill.
      return {0, 0, 0};
  }
  std::uint32_t value = 0, written = 0;
  // Only the parts asked for are written, and keep is the complement of what was written. A
  // depth-only clear of D24S8 gives keep 0x000000FF, so the stencil byte survives.
  if (depth) value |= depthBits, written |= depthMask;
  if (stencil) value |= stencilBits, written |= stencilMask;
  return {value, ~written, bytes};
}

// The rectangle must already lie inside the surface. A row starts at y * pitch plus x1 pixels of
// fill.bytes each, and any fill that is not 4 bytes is written as 16-bit pixels.
void FillRect(const SurfaceView& surface, const Fill& fill, const D3DRECT& r) {
  for (LONG y = r.y1; y < r.y2; ++y) {
    std::uint8_t* row = surface.bits + static_cast<std::size_t>(y) * surface.pitch +
                        static_cast<std::size_t>(r.x1) * fill.bytes;
    const auto width = static_cast<std::size_t>(r.x2 - r.x1);
    if (fill.bytes == 4) {
      auto* pixels = reinterpret_cast<std::uint32_t*>(row);
      for (std::size_t i = 0; i < width; ++i) pixels[i] = (pixels[i] & fill.keep) | fill.value;
    } else {
      auto* pixels = reinterpret_cast<std::uint16_t*>(row);
      for (std::size_t i = 0; i < width; ++i) {
        pixels[i] = static_cast<std::uint16_t>((pixels[i] & fill.keep) | fill.value);
      }
    }
  }
}

// The rectangle clipped to the viewport and the surface.
D3DRECT Clip(const D3DRECT& r, const D3DVIEWPORT9& vp, const SurfaceView& surface) {
  // The far edges are the nearer of the viewport's and the surface's, computed in 64 bits so X +
  // Width cannot wrap.
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{vp.X} + vp.Width, surface.width);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{vp.Y} + vp.Height, surface.height);
  D3DRECT c;
  // The start corner is clamped into [viewport start, far edge] and the end into [start, far
  // edge], so x1 <= x2 and y1 <= y2, and a rectangle outside becomes empty. Example: viewport 0,
  // 0, 640 x 480 on an 800 x 600 surface turns (600, 10, 900, 20) into (600, 10, 640, 20).
  c.x1 =
      static_cast<LONG>(std::clamp<std::int64_t>(r.x1, vp.X, std::max<std::int64_t>(vp.X, right)));
  c.y1 =
      static_cast<LONG>(std::clamp<std::int64_t>(r.y1, vp.Y, std::max<std::int64_t>(vp.Y, bottom)));
  c.x2 =
      static_cast<LONG>(std::clamp<std::int64_t>(r.x2, c.x1, std::max<std::int64_t>(c.x1, right)));
  c.y2 =
      static_cast<LONG>(std::clamp<std::int64_t>(r.y2, c.y1, std::max<std::int64_t>(c.y1, bottom)));
  return c;
}

void ClearSurface(const SurfaceView& surface, const Fill& fill, const D3DVIEWPORT9& vp, DWORD count,
                  const D3DRECT* rects) {
  // A surface without memory, or a fill of 0 bytes, is skipped silently; the clear still reports
  // success.
  if (surface.bits == nullptr || fill.bytes == 0) return;
  const D3DRECT whole = {0, 0, static_cast<LONG>(surface.width), static_cast<LONG>(surface.height)};
  // No rectangles means the whole surface, still clipped to the viewport.
  if (count == 0) return FillRect(surface, fill, Clip(whole, vp, surface));
  for (DWORD i = 0; i < count; ++i) FillRect(surface, fill, Clip(rects[i], vp, surface));
}

}  // namespace

HRESULT ClearSoft(const DrawState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                  D3DCOLOR color, float z, DWORD stencil) {
  constexpr DWORD kKnown = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  const bool depthAsked = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
  // Refuses a clear with no known flag or with any unknown bit, with rectangles counted but not
  // given, or asking for depth or stencil with no depth surface bound.
  if ((flags & kKnown) == 0 || (flags & ~kKnown) != 0 || (count != 0 && rects == nullptr) ||
      (depthAsked && state.depth.bits == nullptr)) {
    return D3DERR_INVALIDCALL;
  }
  if (flags & D3DCLEAR_TARGET) {
    // The target fill replaces every bit (keep 0). A8R8G8B8 and X8R8G8B8 take 4 bytes a pixel and
    // other render target formats take 2; a format that is not a render target format gets 0 bytes
    // and is skipped.
    const bool wide =
        state.target.format == D3DFMT_A8R8G8B8 || state.target.format == D3DFMT_X8R8G8B8;
    const Fill fill = {PackTargetColor(state.target.format, color), 0,
                       IsRenderTargetFormat(state.target.format) ? (wide ? 4 : 2) : 0};
    ClearSurface(state.target, fill, state.viewport, count, rects);
  }
  if (depthAsked) {
    // DepthFill merges whichever of depth and stencil were asked for into one value and mask, so
    // one pass covers both.
    const Fill fill = DepthFill(state.depth.format, (flags & D3DCLEAR_ZBUFFER) != 0,
                                (flags & D3DCLEAR_STENCIL) != 0, z, stencil);
    ClearSurface(state.depth, fill, state.viewport, count, rects);
  }
  return S_OK;
}

}  // namespace d3dsoft
