// Formats named in the device profile.
#pragma once

#include <string_view>

#include "d3d/d3d9_types.h"

namespace d3dsoft {

// "A8R8G8B8" or "D3DFMT_A8R8G8B8" for the known formats, a decimal code, or a
// four-character code such as "DXT1". D3DFMT_UNKNOWN when nothing matches.
D3DFORMAT ParseFormatName(std::string_view text);

}  // namespace d3dsoft
