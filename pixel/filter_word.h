// The filter word of a copy: the scaling kind in the low 16 bits, then flags.
#pragma once

#include "platform/win32_types.h"

using FilterWord = DWORD;

// Scaling kinds.
constexpr FilterWord ScaleNone = 1;
constexpr FilterWord ScalePoint = 2;
constexpr FilterWord ScaleLinear = 3;
constexpr FilterWord ScaleTriangle = 4;
constexpr FilterWord ScaleBox = 5;

// Flags.
constexpr FilterWord MirrorU = 0x10000;        // mirror instead of wrap at left and right
constexpr FilterWord MirrorV = 0x20000;        // the same for top and bottom
constexpr FilterWord MirrorW = 0x40000;        // the same for front and back
constexpr FilterWord DitherOnWrite = 0x80000;  // the destination encodes with the ordered dither
constexpr FilterWord GammaSource = 0x100000;   // source values are gamma 2.2 encoded
constexpr FilterWord GammaDestination = 0x200000;  // destination values are gamma 2.2 encoded

constexpr FilterWord kFilterKindMask = 0xFFFF;
// Bits 22-31 must be clear.
constexpr FilterWord kFirstInvalidFilterWord = 0x400000;
// Passed as a filter: let the operation choose.
constexpr FilterWord kDefaultFilter = 0xFFFFFFFF;
// What the fill operations choose: the tent filter, dithered.
constexpr FilterWord kDefaultFillFilter = ScaleTriangle | DitherOnWrite;

constexpr DWORD FilterKindOf(FilterWord filter) {
  return filter & kFilterKindMask;
}
