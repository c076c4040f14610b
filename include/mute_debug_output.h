// Silencing the Direct3D runtime's debug output around groups of calls whose
// failures the program handles itself.
#pragma once

#include "platform/win32_types.h"

// 1 mutes, 0 unmutes, through the "DebugSetMute" exports of the runtime and of
// the debug runtime, when those are already loaded. The registry value
// "LumagridDoNotMute" (a non-zero number under
// HKEY_LOCAL_MACHINE\Software\Direct3D) keeps the output on.
void MuteDebugOutput(DWORD mute);
