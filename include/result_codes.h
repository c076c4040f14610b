// The result codes the services hand back, beside the generic ones of
// platform/win32_types.h.
#pragma once

#include "platform/win32_types.h"

#if __has_include("d3d/d3d9.h")
#include "d3d/d3d9.h"
#else
// The Direct3D runtime's codes, for builds that do not carry its declarations.
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
#endif

// The input (shader text or image file) is not valid.
constexpr HRESULT ResultBadSource = static_cast<HRESULT>(0x88760B59u);
