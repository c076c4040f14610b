// Conversion between linear values and values stored with gamma 2.2.
#pragma once

#include "pixel/float_color.h"
#include "platform/win32_types.h"

// 256 entries each, indexed by sqrt(x) x 254 (encode) or x^2 x 254 (decode):
// GammaEncodeTable[i] = ((i / 254)^2)^(1 / 2.2), GammaDecodeTable[i] =
// (sqrt(i / 254))^2.2, and 1.0 at index 255 in both.
const float* GammaEncodeTable();
const float* GammaDecodeTable();

// Which channels carry gamma-encoded values.
enum class GammaChannels { Color, AlphaOnly };

// How the curve is taken: the 2.2 table curve when only one side of a copy is
// gamma encoded, a plain square when both are (only a filter's linear working
// space is wanted then, and the square undoes itself exactly).
enum class GammaCurve { Table, Square };

// Linear to gamma, count entries (in may equal out).
void GammaEncodeRow(const FloatColor* in, FloatColor* out, UINT count, GammaCurve curve,
                    GammaChannels channels);
// Gamma to linear, in place.
void GammaDecodeRow(FloatColor* row, UINT count, GammaCurve curve, GammaChannels channels);
