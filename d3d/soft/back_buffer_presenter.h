// Present in software: hands the back buffer to the platform's window as
// opaque BGRA pixels (the display shows colour only; a back buffer's alpha
// is not part of the picture).
#pragma once

#include <vector>

#include "d3d/soft/draw_state.h"

namespace d3dsoft {

class BackBufferPresenter {
 public:
  // Converts the surface (any render target format) and shows it.
  void Present(HWND window, const SurfaceView& backBuffer);

 private:
  std::vector<BYTE> bgra_;  // kept between presents: same size every frame
};

}  // namespace d3dsoft
