// Portable pixmaps, text (P3) and binary with 8-bit samples (P6), read into
// 32-bit pixels.
#pragma once

#include "image/image_record.h"

HRESULT ReadPpmFile(ImageRecord& record, const BYTE* bytes, UINT count);
