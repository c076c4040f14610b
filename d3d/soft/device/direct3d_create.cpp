// The exports of "d3d9.dll": Direct3DCreate9 and DebugSetMute, registered in
// the module table when the runtime library is loaded.
#include "d3d/d3d9.h"
#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/direct3d.h"
#include "platform/modules.h"

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) {
    d3dsoft::Refuse(D3DERR_INVALIDCALL, "Direct3DCreate9", "the runtime serves SDK version 31");
    return nullptr;
  }
  return d3dsoft::Direct3D::Create();
}

void WINAPI DebugSetMute(DWORD mute) {
  d3dsoft::SetDebugMuted(mute != 0);
}

namespace {

const bool registered = [] {
  RegisterModuleExport("d3d9.dll", "Direct3DCreate9", reinterpret_cast<FARPROC>(&Direct3DCreate9));
  RegisterModuleExport("d3d9.dll", "DebugSetMute", reinterpret_cast<FARPROC>(&DebugSetMute));
  return true;
}();

}  // namespace
