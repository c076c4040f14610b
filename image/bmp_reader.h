// Windows bitmap files: a 14-byte file header in front of a device-independent
// bitmap.
#pragma once

#include "image/image_record.h"

HRESULT ReadBmpFile(ImageRecord& record, const BYTE* bytes, UINT count);
