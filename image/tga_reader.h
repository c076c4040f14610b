// Truevision TGA images: colour-mapped, true-colour and grey, raw or run-length
// encoded, in any of the four pixel orders.
#pragma once

#include "image/image_record.h"

HRESULT ReadTgaFile(ImageRecord& record, const BYTE* bytes, UINT count);
