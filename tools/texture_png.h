// lumagrid-info --png: the picture of an image file as the texture loader
// decodes it, written as a PNG.
#pragma once

#include "d3d/d3d9_types.h"

// Loads `file` into a scratch D3DFMT_A8R8G8B8 texture of the file's size and
// one level, unscaled, with `colorKey` (0: none), and writes level 0 to `out`
// as an 8-bit RGBA PNG. Prints a line on standard error and returns false on
// failure.
bool WriteTexturePng(const char* file, const char* out, D3DCOLOR colorKey);
