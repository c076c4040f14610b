// Present in software: hands the back buffer to the platform's window as
// BGRA pixels, converting the formats that are not 32-bit BGRA, and
// stretched onto the window's client area when that has another size. The
// window shows colour only; a back buffer's alpha is not part of the picture.
#pragma once

#include "d3d/soft/pipeline/draw_state.h"
#include "platform/pixel_buffer.h"

namespace d3dsoft {

class BackBufferPresenter {
 public:
  // Converts the surface (any render target format) and shows it, filling
  // the client area (as is, when the window has none); E_OUTOFMEMORY when the
  // picture's memory is not there.
  HRESULT Present(HWND window, const SurfaceView& backBuffer);

 private:
  // Into bgra_, unless the surface is BGRA already.
  HRESULT ConvertToBgra(const SurfaceView& backBuffer);
  // The BGRA picture point-sampled to width x height, into stretched_.
  HRESULT Stretch(const SurfaceView& backBuffer, UINT width, UINT height);

  PixelBuffer bgra_;       // converted pictures, kept between presents
  PixelBuffer stretched_;  // the picture at the client area's size
};

}  // namespace d3dsoft
