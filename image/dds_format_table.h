// The pixel formats a DDS header can describe, and how a header's pixel format
// block is matched against them.
#pragma once

#include "d3d/d3d9.h"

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

struct DdsFormatEntry {
  D3DFORMAT format;
  DWORD flags;
  DWORD fourCC;
  DWORD bitCount;
  DWORD redMask;
  DWORD greenMask;
  DWORD blueMask;
  DWORD alphaMask;
};

// The format of the first entry that matches, or D3DFMT_UNKNOWN.
D3DFORMAT MatchDdsFormat(const DdsPixelFormat& pixelFormat);
