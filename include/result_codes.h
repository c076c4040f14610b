// The result codes the services hand back, beside the generic ones of
// platform/win32_types.h and the runtime's D3DERR_* codes.
#pragma once

#include "d3d/d3d9_types.h"

// The input (shader text or image file) is not valid.
constexpr HRESULT ResultBadSource = static_cast<HRESULT>(0x88760B59u);
