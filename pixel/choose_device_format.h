// The format to create a texture in when the requested one may not be
// available: the requested format itself if the device accepts it, else the
// accepted table entry that serves the request best.
#pragma once

#include <functional>

#include "pixel/pixel_format_info.h"

// device may be null (then every format counts as accepted). usage is a set
// of D3DUSAGE bits. requested need not be a table entry. Returns 0 when
// nothing fits. Debug output of the runtime is muted meanwhile.
D3DFORMAT ChooseDeviceFormat(IDirect3DDevice9* device, DWORD usage, D3DRESOURCETYPE resourceType,
                             const PixelFormatInfo& requested);

// The scan behind ChooseDeviceFormat, given which formats are accepted: an
// exact match wins at once; else the lowest cost among the entries marked as
// targets, the smaller pixel among equal costs, the earlier entry among equal
// sizes.
D3DFORMAT PickDeviceFormat(const PixelFormatInfo& requested,
                           const std::function<bool(D3DFORMAT)>& accepts);
