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

int ReleaseViewerState() {
  ReleaseAndClear(viewerState.pixelShader);
  ReleaseAndClear(viewerState.texture);
  ReleaseAndClear(viewerState.sprite);
  ReleaseAndClear(viewerState.device);
  ReleaseAndClear(viewerState.direct3d);
  return 0;
}
