// Run-length decoding of 8-bit and 4-bit bitmap pixel streams into one byte per
// pixel.
#pragma once

#include "platform/win32_types.h"

struct DibRleTarget {
  BYTE* buffer;
  UINT rowPitch;
  UINT height;
  bool topDown;  // the stream's first row is the buffer's first row
};

// Decodes until the end-of-bitmap escape or until the current row leaves the
// image (S_OK). E_FAIL when a code, run or delta reaches past the stream's end or
// a run would write outside the buffer.
HRESULT DecodeDibRle8(const BYTE* stream, const BYTE* end, const DibRleTarget& target);
HRESULT DecodeDibRle4(const BYTE* stream, const BYTE* end, const DibRleTarget& target);
