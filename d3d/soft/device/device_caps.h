// The capabilities the device reports.
#pragma once

#include "d3d/d3d9_caps.h"
#include "d3d/soft/device/device_profile.h"

namespace d3dsoft {

// Largest texture side and volume extent of the default device.
constexpr DWORD kMaxTextureSize = 16384;
constexpr DWORD kMaxVolumeExtent = 2048;

// Mipmaps for all three texture types, no power-of-two restriction, textures
// up to 16384 x 16384 and volumes up to 2048, the alpha blend factors, clipping
// of transformed vertices and pixel shader 2.0; then the profile's changes.
D3DCAPS9 DeviceCapsFor(const DeviceProfile& profile);

}  // namespace d3dsoft
