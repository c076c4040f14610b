// Present in software: hands the back buffer to the platform's window as
// BGRA pixels, converting the formats that are not 32-bit BGRA. The window
// shows colour only; a back buffer's alpha is not part of the picture.
#pragma once

#include "d3d/soft/draw_state.h"
#include "platform/pixel_buffer.h"

namespace d3dsoft {

class BackBufferPresenter {
 public:
  // Converts the surface (any render target format) and shows it;
  // E_OUTOFMEMORY when the picture's memory is not there.
  HRESULT Present(HWND window, const SurfaceView& backBuffer);

 private:
  PixelBuffer bgra_;  // converted pictures, kept between presents
};

}  // namespace d3dsoft
