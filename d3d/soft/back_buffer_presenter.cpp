/*
 * Presents a software back buffer to a window. Formats with 32-bit pixels go straight to the
 * window. Others are converted row by row into a BGRA staging buffer that the presenter keeps
 * between calls and reallocates only when its byte size changes.
 */
#include "d3d/soft/back_buffer_presenter.h"

#include "d3d/soft/texel_fetch.h"
#include "platform/present.h"

namespace d3dsoft {

namespace {

// Rows of a back buffer without 8-bit BGR channels, as BGRA.
void ConvertRow(const SurfaceView& surface, std::uint32_t y, std::uint32_t* out) {
  // The fetch is looked up once per row. Without one for the format, every pixel keeps c = {0, 0,
  // 0, 1} and comes out opaque black, 0xFF000000.
  const TexelFetch fetch = FindTexelFetch(surface.format);
  for (std::uint32_t x = 0; x < surface.width; ++x) {
    float c[4] = {0, 0, 0, 1};
    if (fetch) fetch(surface.bits, surface.pitch, x, y, c);
    // Rounds to the nearest byte: 1.0 gives 255.5, truncated to 255, and 0.5 gives 128.
    const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
    // Red goes to bits 16 to 23, green to 8 to 15 and blue to the low byte. Alpha is always 0xFF,
    // so c[3] is ignored.
    out[x] = 0xFF000000u | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
  }
}

}  // namespace

HRESULT BackBufferPresenter::Present(HWND window, const SurfaceView& backBuffer) {
  // Nothing to show: succeeds without touching the window.
  if (backBuffer.bits == nullptr || backBuffer.width == 0 || backBuffer.height == 0) return S_OK;
  // 32-bit back buffers are BGRA already; the window ignores their alpha.
  if (backBuffer.format == D3DFMT_A8R8G8B8 || backBuffer.format == D3DFMT_X8R8G8B8) {
    PresentToWindow(window, backBuffer.bits, backBuffer.width, backBuffer.height, backBuffer.pitch);
    return S_OK;
  }
  // The staging rows are packed at width × 4 bytes, whatever the source pitch; this pitch is what
  // PresentToWindow is given.
  const std::size_t pitch = std::size_t{backBuffer.width} * 4;
  const std::uint64_t bytes = std::uint64_t{pitch} * backBuffer.height;
  // A 640 × 480 buffer needs 1,228,800 bytes, so the buffer is reused across presents of that
  // size. A failed allocation returns its error without presenting.
  if (bgra_.size() != bytes) {
    const HRESULT result = bgra_.Allocate(bytes);
    if (FAILED(result)) return result;
  }
  for (std::uint32_t y = 0; y < backBuffer.height; ++y) {
    ConvertRow(backBuffer, y, reinterpret_cast<std::uint32_t*>(bgra_.data() + pitch * y));
  }
  PresentToWindow(window, bgra_.data(), backBuffer.width, backBuffer.height,
                  static_cast<UINT>(pitch));
  return S_OK;
}

}  // namespace d3dsoft
