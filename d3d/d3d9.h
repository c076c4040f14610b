// Direct3D 9 as the program sees it: the runtime's types, states, caps and
// interfaces, and the exports of "d3d9.dll".
#pragma once

#include "d3d/d3d9_caps.h"
#include "d3d/d3d9_interfaces.h"
#include "d3d/d3d9_states.h"
#include "d3d/d3d9_types.h"

// The only SDK version this runtime serves; Direct3DCreate9 answers null to
// any other.
constexpr UINT D3D_SDK_VERSION = 31;

// The runtime object, with one reference owned by the caller, or null.
IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion);

// 1 silences the runtime's debug output (LUMAGRID_D3D_DEBUG=1), 0 restores it.
void WINAPI DebugSetMute(DWORD mute);
