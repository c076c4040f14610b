// PNG files, decoded by the PNG library into the record formats of their
// colour type and depth.
#pragma once

#include "image/image_record.h"

HRESULT ReadPngFile(ImageRecord& record, const BYTE* bytes, UINT count);
