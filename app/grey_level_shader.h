// The pixel shader that maps each texel's luminance to one of four grey
// levels, held as assembly text.
#pragma once

#include <cstddef>

#include "platform/win32_types.h"

constexpr std::size_t GreyLevelShaderLines = 16;
constexpr std::size_t GreyLevelShaderSlot = 32;  // one line and its zero padding

extern const char GreyLevelShader[GreyLevelShaderLines][GreyLevelShaderSlot];

// The luminance weights the shader reads from c0 (red, green, blue; the
// fourth component is not read).
extern const float LuminanceWeights[4];

// Joins the lines, each ended by a carriage return and a line feed, and a
// terminating zero into `buffer`. Returns the length counted with the zero
// (306), or 0 if the buffer is too small.
UINT BuildGreyLevelShaderText(char* buffer, std::size_t capacity);
