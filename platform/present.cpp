/*
 * Hands each presented picture to the window backend and, when LUMAGRID_SNAPSHOT names a file,
 * rewrites that PNG with the same picture, so the file ends up holding the last one presented. One
 * file-wide state records whether anything was presented and whether the last write succeeded.
 * SnapshotInPlace reads that state at the end of the program.
 */
#include "platform/present.h"

#include <cstdio>
#include <cstdlib>

#include "platform/png_snapshot.h"
#include "platform/window.h"
#include "platform/window_backend.h"

namespace {

enum class SnapshotState { NothingPresented, Written, Failed };

SnapshotState snapshotState = SnapshotState::NothingPresented;

// The file LUMAGRID_SNAPSHOT names, or null.
const char* SnapshotPath() {
  const char* path = std::getenv("LUMAGRID_SNAPSHOT");
  return path != nullptr && path[0] != '\0' ? path : nullptr;
}

void WriteSnapshot(const char* path, const BYTE* bgra, UINT width, UINT height, UINT pitch) {
  if (WritePngSnapshot(path, bgra, width, height, pitch, SnapshotAlpha::Opaque)) {
    snapshotState = SnapshotState::Written;
    return;
  }
  // Once per run of failures: a window presents again at every repaint.
  if (snapshotState != SnapshotState::Failed) {
    std::fprintf(stderr, "lumagrid: cannot write the snapshot %s\n", path);
  }
  snapshotState = SnapshotState::Failed;
}

}  // namespace

void PresentToWindow(HWND window, const BYTE* bgra, UINT width, UINT height, UINT pitch) {
  // Rows narrower than the width are rejected: a width of 100 pixels needs a pitch of at least 400
  // bytes.
  if (bgra == nullptr || width == 0 || height == 0 || pitch / 4 < width) return;
  if (Window* target = WindowOf(window)) Backend().Present(*target, bgra, width, height, pitch);
  // The snapshot is written even when the handle names no window.
  if (const char* path = SnapshotPath()) WriteSnapshot(path, bgra, width, height, pitch);
}

bool SnapshotInPlace() {
  const char* path = SnapshotPath();
  if (path == nullptr || snapshotState == SnapshotState::Written) return true;
  if (snapshotState == SnapshotState::NothingPresented) {
    if (!AWindowWasShown()) return true;  // nothing was meant to be seen
    std::fprintf(stderr, "lumagrid: no picture was presented; the snapshot %s was not written\n",
                 path);
  }
  return false;
}
