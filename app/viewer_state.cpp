/*
 * Holds the one global ViewerState and releases its COM objects, clearing each pointer so a second
 * release does nothing.
 */
#include "app/viewer_state.h"

ViewerState viewerState;

namespace {

template <typename Object>
void ReleaseAndClear(Object*& object) {
  if (object == nullptr) return;
  object->Release();
  object = nullptr;
}

}  // namespace

void ReleasePictureObjects(ViewerState& state) {
  ReleaseAndClear(state.pixelShader);
  ReleaseAndClear(state.texture);
  ReleaseAndClear(state.sprite);
  // The device is released last, after the objects made with it.
  ReleaseAndClear(state.device);
}

int ReleaseViewerState() {
  ReleasePictureObjects(viewerState);
  ReleaseAndClear(viewerState.direct3d);
  return 0;
}
