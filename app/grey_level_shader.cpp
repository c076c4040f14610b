#include "app/grey_level_shader.h"

#include <cstring>

// c0: luminance weights; c1: the four output levels; c2.x: the step between
// the thresholds 0.25, 0.5 and 0.75. Each cmp takes the next level where the
// luminance minus the threshold is not negative, so a luminance exactly on a
// threshold takes the higher level.
const char GreyLevelShader[GreyLevelShaderLines][GreyLevelShaderSlot] = {
    "ps_2_0",
    "dcl t0",
    "dcl_2d s0",
    "def c1, 0.0f,0.333f,0.666f,1.0f",
    "def c2, 0.25f, 0.0f, 0.0f, 0.0f",
    "texld r0,t0,s0",
    "dp3 r0, c0, r0",
    "mov r1, r0",
    "mov r0, c1.xxxx",
    "sub r1, r1, c2.xxxx",
    "cmp r0, r1, c1.yyyy, r0",
    "sub r1, r1, c2.xxxx",
    "cmp r0, r1, c1.zzzz, r0",
    "sub r1, r1, c2.xxxx",
    "cmp r0, r1, c1.wwww, r0",
    "mov oC0, r0",
};

// 0.299, 0.587 and 0.114 as single floats (3E991687, 3F1645A2, 3DE978D5).
const float LuminanceWeights[4] = {0.299f, 0.587f, 0.114f, 0.0f};

UINT BuildGreyLevelShaderText(char* buffer, std::size_t capacity) {
  std::size_t length = 0;
  for (const char* line : GreyLevelShader) length += std::strlen(line) + 2;
  if (length + 1 > capacity) return 0;
  char* out = buffer;
  for (const char* line : GreyLevelShader) {
    const std::size_t size = std::strlen(line);
    std::memcpy(out, line, size);
    out += size;
    *out++ = '\r';
    *out++ = '\n';
  }
  *out = '\0';
  return static_cast<UINT>(length + 1);
}
