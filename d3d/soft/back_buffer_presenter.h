// Present in software: hands the back buffer to the platform's window as
// opaque BGRA pixels (the display shows colour only; a back buffer's alpha
// is not part of the picture).
#pragma once

#include "d3d/soft/draw_state.h"
#include "d3d/soft/pixel_buffer.h"

namespace d3dsoft {

class BackBufferPresenter {
 public:
  // Converts the surface (any render target format) and shows it;
  // E_OUTOFMEMORY when the picture's memory is not there.
  HRESULT Present(HWND window, const SurfaceView& backBuffer);

 private:
  PixelBuffer bgra_;  // kept between presents: same size every frame
};

}  // namespace d3dsoft
