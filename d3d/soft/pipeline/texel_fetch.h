// Reading one texel of a texture level as four floats (r, g, b, a), for
// every format the runtime samples. Block formats decode the texel from its
// 4 x 4 block; the paired YUV formats from their two-texel group.
#pragma once

#include <cstdint>

#include "d3d/d3d9_types.h"

namespace d3dsoft {

using TexelFetch = void (*)(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x,
                            std::uint32_t y, float out[4]);

// nullptr for a format the sampler cannot read (palette and depth formats).
TexelFetch FindTexelFetch(D3DFORMAT format);

}  // namespace d3dsoft
