// Which formats the device accepts for which use: the set a typical Direct3D 9
// GPU offers, less what the device profile refuses.
#pragma once

#include "d3d/d3d9_types.h"
#include "d3d/soft/device/device_profile.h"

namespace d3dsoft {

// The answer of IDirect3D9::CheckDeviceFormat once its adapter arguments have
// been checked: D3D_OK, D3DOK_NOAUTOGEN (usable, but sub-levels are not
// generated), D3DERR_NOTAVAILABLE or D3DERR_INVALIDCALL.
HRESULT CheckFormatSupport(const DeviceProfile& profile, DWORD usage, D3DRESOURCETYPE resourceType,
                           D3DFORMAT format);

// Formats the device can render to and present from.
bool IsRenderTargetFormat(D3DFORMAT format);

// The format of the (simulated) desktop, reported as the display mode.
constexpr D3DFORMAT kDisplayFormat = D3DFMT_X8R8G8B8;

}  // namespace d3dsoft
