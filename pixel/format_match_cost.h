// How well one pixel format can serve a request for another.
#pragma once

#include "pixel/pixel_format_info.h"

// The candidate cannot serve the request.
constexpr DWORD kNoMatch = 0xFFFFFFFF;

// Lower is better. Any lost channel outweighs any loss of precision, which
// outweighs any number of added channels, which outweighs extra precision.
// kNoMatch when the kinds are incompatible or every requested channel would
// be lost.
DWORD FormatMatchCost(const PixelFormatInfo& requested, const PixelFormatInfo& candidate);
