// The D3DCMPFUNC comparisons of the alpha and depth tests.
#pragma once

#include <cstdint>

#include "d3d/d3d9_states.h"

namespace d3dsoft {

// Whether `value` passes against `reference`; an unknown function passes.
inline bool PassesComparison(DWORD func, std::uint32_t value, std::uint32_t reference) {
  switch (func) {
    case D3DCMP_NEVER:
      return false;
    case D3DCMP_LESS:
      return value < reference;
    case D3DCMP_EQUAL:
      return value == reference;
    case D3DCMP_LESSEQUAL:
      return value <= reference;
    case D3DCMP_GREATER:
      return value > reference;
    case D3DCMP_NOTEQUAL:
      return value != reference;
    case D3DCMP_GREATEREQUAL:
      return value >= reference;
    default:
      return true;
  }
}

}  // namespace d3dsoft
