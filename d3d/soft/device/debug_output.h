// The runtime's debug output: with LUMAGRID_D3D_DEBUG=1 every refused call
// prints one line on standard error naming the call and the reason, as a debug
// runtime does. DebugSetMute silences it.
#pragma once

#include "platform/win32_types.h"

namespace d3dsoft {

// Prints "Direct3D9: <call> failed: <reason>" unless muted or disabled and
// returns result, so a refusal reads `return Refuse(...)`.
HRESULT Refuse(HRESULT result, const char* call, const char* reason);

// Shorthand for the most common refusal, D3DERR_INVALIDCALL.
HRESULT RefuseInvalid(const char* call, const char* reason);

void SetDebugMuted(bool muted);

}  // namespace d3dsoft
