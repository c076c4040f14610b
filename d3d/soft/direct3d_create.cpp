/*
 * Direct3DCreate9 ignores the SDK version and returns null; DebugSetMute ignores its argument.
 */
#include "d3d/d3d9.h"

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
  (void)sdkVersion;
  return nullptr;
}

void WINAPI DebugSetMute(DWORD mute) {
  (void)mute;
}
