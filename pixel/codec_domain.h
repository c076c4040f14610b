// Value ranges of FloatColor rows and the conversion between them.
#pragma once

#include "pixel/float_color.h"
#include "platform/win32_types.h"

enum CodecDomain : DWORD {
  DomainNone = 0,         // no conversion wanted
  DomainUnsigned = 1,     // all four channels in 0..1
  DomainSignedColor = 2,  // r, g, b in -1..1, a in 0..1
  DomainSigned = 3,       // all four in -1..1
  DomainFloat = 4,        // unbounded
};

// Converts count entries of a row in domain `from` into domain `to` (in may
// equal out). A float destination takes values unchanged.
void ConvertDomainRow(const FloatColor* in, FloatColor* out, UINT count, CodecDomain to,
                      CodecDomain from);
