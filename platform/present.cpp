#include "platform/present.h"

#include <cstdio>
#include <cstdlib>

#include "platform/png_snapshot.h"
#include "platform/window_backend.h"

void PresentToWindow(HWND window, const BYTE* bgra, UINT width, UINT height, UINT pitch) {
  if (bgra == nullptr || width == 0 || height == 0 || pitch / 4 < width) return;
  if (Window* target = WindowOf(window)) Backend().Present(*target, bgra, width, height, pitch);
  const char* snapshot = std::getenv("LUMAGRID_SNAPSHOT");
  if (snapshot != nullptr && snapshot[0] != '\0' &&
      !WritePngSnapshot(snapshot, bgra, width, height, pitch, SnapshotAlpha::Opaque)) {
    std::fprintf(stderr, "lumagrid: cannot write the snapshot %s\n", snapshot);
  }
}
