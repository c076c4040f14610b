/*
 * Gates the refused-call lines. The environment variable is read on the first refusal and cached
 * in debugEnabled, which a test can set beforehand. debugMuted silences the lines without touching
 * that cache.
 */
#include "d3d/soft/device/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "d3d/d3d9_types.h"
#include "d3d/testing/runtime_testing.h"

namespace d3dsoft {
namespace {

bool debugMuted = false;

// -1 until LUMAGRID_D3D_DEBUG has been read (or a test has decided).
int debugEnabled = -1;

bool DebugOutputEnabled() {
  if (debugEnabled < 0) {
    const char* value = std::getenv("LUMAGRID_D3D_DEBUG");
    // Only the exact value 1 turns output on; any other value, or none, turns it off.
    debugEnabled = value != nullptr && std::strcmp(value, "1") == 0 ? 1 : 0;
  }
  return debugEnabled == 1;
}

}  // namespace

HRESULT Refuse(HRESULT result, const char* call, const char* reason) {
  if (DebugOutputEnabled() && !debugMuted) {
    std::fprintf(stderr, "Direct3D9: %s failed: %s\n", call, reason);
  }
  return result;
}

HRESULT RefuseInvalid(const char* call, const char* reason) {
  return Refuse(D3DERR_INVALIDCALL, call, reason);
}

void SetDebugMuted(bool muted) {
  debugMuted = muted;
}

}  // namespace d3dsoft

void SetRuntimeDebugOutputForTesting(bool enabled) {
  d3dsoft::debugEnabled = enabled ? 1 : 0;
}
