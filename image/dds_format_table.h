// How a DDS header's pixel format block is matched against the formats' DDS
// rows.
#pragma once

#include "d3d/d3d9.h"
#include "d3d/format_descriptor.h"

struct DdsPixelFormat {
  DWORD size;
  DWORD flags;
  DWORD fourCC;
  DWORD bitCount;
  DWORD redMask;
  DWORD greenMask;
  DWORD blueMask;
  DWORD alphaMask;
};

// The format whose DDS row (in d3d/format_descriptor.h) matches, or
// D3DFMT_UNKNOWN.
D3DFORMAT MatchDdsFormat(const DdsPixelFormat& pixelFormat);
