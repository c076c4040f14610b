// The 2 x 2 box average on packed pixels, for the formats common enough to
// deserve it: each field becomes (sum of the four source fields + 2) >> 2,
// the same value the float path gives.
#pragma once

#include "d3d/d3d9.h"

// Halves `sourceRow0`/`sourceRow1` (two rows of 2 x destWidth pixels) into
// `destRow`. Returns false when the format has no packed path.
using PackedHalveRow = void (*)(const BYTE* sourceRow0, const BYTE* sourceRow1, BYTE* destRow,
                                UINT destWidth);

// The packed routine for `format`, or null. The choice for the 32-bit formats
// is made once per process.
PackedHalveRow PackedHalveRowFor(D3DFORMAT format);
