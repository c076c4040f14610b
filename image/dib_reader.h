// Device-independent bitmaps: an information header, a colour table and rows.
#pragma once

#include "image/image_record.h"

// Reads a bitmap that starts with its information header (no file header).
HRESULT ReadDibData(ImageRecord& record, const BYTE* bytes, UINT count);
