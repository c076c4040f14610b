// Every pixel format the program reads, converts or creates, described once.
#pragma once

#include <span>

#include "pixel/pixel_format_info.h"

// Formats private to the program that never reach the runtime: 16-bit
// luminance with 16-bit alpha in 32 bits ("AL16"), and three 16-bit unsigned
// channels in 48 bits, blue in the first word (" R16").
constexpr D3DFORMAT PrivateA16L16 = static_cast<D3DFORMAT>(MAKEFOURCC('A', 'L', '1', '6'));
constexpr D3DFORMAT PrivateR16G16B16 = static_cast<D3DFORMAT>(MAKEFOURCC(' ', 'R', '1', '6'));

// The 57 entries, in the order that decides ties between equal matches.
std::span<const PixelFormatInfo> FormatTable();

// The entry returned for any code the table does not hold: format 0, treated
// as D3DFMT_A8R8G8B8 and never chosen as a match.
const PixelFormatInfo& FallbackFormatInfo();

// The first table entry of this code, or the fallback entry.
const PixelFormatInfo& LookupPixelFormat(DWORD format);

// The format reported to callers for an image held in a private format:
// D3DFMT_A8L8 for PrivateA16L16, D3DFMT_R8G8B8 for PrivateR16G16B16; any
// other code unchanged.
D3DFORMAT PublicFormatOf(D3DFORMAT format);
