/*
 * Shows the back buffer in a window. When the client area matches the back buffer's size, 32-bit
 * BGRA pixels go straight to PresentToWindow. Otherwise the picture goes through ConvertToBgra,
 * which rewrites other formats row by row into bgra_, and then through Stretch, which
 * point-samples it into stretched_ at the client area's size. Each buffer is reallocated only when
 * the needed byte count changes. Stretch reads the back buffer itself when it is BGRA and bgra_
 * otherwise, so ConvertToBgra must run before it.
 */
#include "d3d/soft/device/back_buffer_presenter.h"

#include <cstring>
#include <vector>

#include "d3d/soft/pipeline/texel_fetch.h"
#include "platform/present.h"
#include "platform/windows.h"

namespace d3dsoft {

namespace {

// Rows of a back buffer without 8-bit BGR channels, as BGRA.
void ConvertRow(const SurfaceView& surface, std::uint32_t y, std::uint32_t* out) {
  // A format with no fetch function leaves every pixel 0xFF000000, opaque black. Each channel
  // becomes v * 255 rounded, so 0.5 gives 128, with red in bits 16-23, green in 8-15, blue in 0-7,
  // and alpha forced to 255.
  const TexelFetch fetch = FindTexelFetch(surface.format);
  for (std::uint32_t x = 0; x < surface.width; ++x) {
    float c[4] = {0, 0, 0, 1};
    if (fetch) fetch(surface.bits, surface.pitch, x, y, c);
    const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
    out[x] = 0xFF000000u | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
  }
}

bool IsBgra(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// The window's client area, when it has one of another size than the back
// buffer: then the picture is stretched onto it.
bool StretchTarget(HWND window, const SurfaceView& backBuffer, UINT* width, UINT* height) {
  RECT client{};
  // A failed query or an empty client area means no stretch, and the picture is shown at its own
  // size.
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return false;
  *width = static_cast<UINT>(client.right);
  *height = static_cast<UINT>(client.bottom);
  return *width != backBuffer.width || *height != backBuffer.height;
}

// Point sampling from pixel centres: each window pixel takes the back buffer
// pixel under its centre, so the window shows only colours the back buffer
// holds.
std::vector<std::uint32_t> SourceIndices(std::uint32_t from, std::uint32_t to) {
  // Window pixel i takes source pixel floor((2i + 1) * from / (2 * to)), computed in 64 bits,
  // which is always below from. Example: from 4 to 8 gives 0 0 1 1 2 2 3 3, and from 8 to 4 gives
  // 1 3 5 7.
  std::vector<std::uint32_t> indices(to);
  for (std::uint32_t i = 0; i < to; ++i) {
    indices[i] =
        static_cast<std::uint32_t>((std::uint64_t{2} * i + 1) * from / (std::uint64_t{2} * to));
  }
  return indices;
}

}  // namespace

HRESULT BackBufferPresenter::Present(HWND window, const SurfaceView& backBuffer) {
  // An empty back buffer, or one without memory, shows nothing and still returns success.
  if (backBuffer.bits == nullptr || backBuffer.width == 0 || backBuffer.height == 0) return S_OK;
  UINT width = 0, height = 0;
  const bool stretched = StretchTarget(window, backBuffer, &width, &height);
  // 32-bit back buffers are BGRA already; the window ignores their alpha.
  if (!stretched && IsBgra(backBuffer.format)) {
    PresentToWindow(window, backBuffer.bits, backBuffer.width, backBuffer.height, backBuffer.pitch);
    return S_OK;
  }
  const HRESULT converted = ConvertToBgra(backBuffer);
  if (FAILED(converted)) return converted;
  if (!stretched) {
    // The converted picture is tightly packed at width * 4 bytes a row, not at the back buffer's
    // pitch.
    PresentToWindow(window, bgra_.data(), backBuffer.width, backBuffer.height,
                    backBuffer.width * 4);
    return S_OK;
  }
  const HRESULT result = Stretch(backBuffer, width, height);
  if (FAILED(result)) return result;
  PresentToWindow(window, stretched_.data(), width, height, width * 4);
  return S_OK;
}

HRESULT BackBufferPresenter::ConvertToBgra(const SurfaceView& backBuffer) {
  if (IsBgra(backBuffer.format)) return S_OK;
  const std::size_t pitch = std::size_t{backBuffer.width} * 4;
  const std::uint64_t bytes = std::uint64_t{pitch} * backBuffer.height;
  // A failed allocation returns its error, and Present then shows nothing.
  if (bgra_.size() != bytes) {
    const HRESULT result = bgra_.Allocate(bytes);
    if (FAILED(result)) return result;
  }
  for (std::uint32_t y = 0; y < backBuffer.height; ++y) {
    ConvertRow(backBuffer, y, reinterpret_cast<std::uint32_t*>(bgra_.data() + pitch * y));
  }
  return S_OK;
}

HRESULT BackBufferPresenter::Stretch(const SurfaceView& backBuffer, UINT width, UINT height) {
  const std::uint64_t bytes = std::uint64_t{width} * 4 * height;
  if (stretched_.size() != bytes) {
    const HRESULT result = stretched_.Allocate(bytes);
    if (FAILED(result)) return result;
  }
  const bool bgra = IsBgra(backBuffer.format);
  const BYTE* source = bgra ? backBuffer.bits : bgra_.data();
  const std::size_t sourcePitch = bgra ? backBuffer.pitch : std::size_t{backBuffer.width} * 4;
  const std::vector<std::uint32_t> columns = SourceIndices(backBuffer.width, width);
  const std::vector<std::uint32_t> rows = SourceIndices(backBuffer.height, height);
  for (UINT y = 0; y < height; ++y) {
    const BYTE* in = source + sourcePitch * rows[y];
    auto* out = reinterpret_cast<std::uint32_t*>(stretched_.data()) + std::size_t{width} * y;
    // Copying four bytes with memcpy reads the source pixel without needing it to be 4-byte
    // aligned.
    for (UINT x = 0; x < width; ++x) std::memcpy(&out[x], in + std::size_t{4} * columns[x], 4);
  }
  return S_OK;
}

}  // namespace d3dsoft
