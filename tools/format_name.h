// The platform's names of the pixel formats an image file can hold.
#pragma once

#include "d3d/d3d9.h"

// "D3DFMT_A8R8G8B8" and the like; "D3DFMT_UNKNOWN" for a code without a name.
const char* FormatName(D3DFORMAT format);
