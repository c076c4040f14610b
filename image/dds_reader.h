// DDS texture files: one record per mip level and per cube face, pointing into
// the file bytes.
#pragma once

#include "image/image_record.h"

HRESULT ReadDdsImage(ImageRecord& record, const BYTE* bytes, UINT count);
