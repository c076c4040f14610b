// JPEG files, decoded by the JPEG library: grey into 8-bit luminance, colour
// into 32-bit pixels.
#pragma once

#include "image/image_record.h"

HRESULT ReadJpegFile(ImageRecord& record, const BYTE* bytes, UINT count);
