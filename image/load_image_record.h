// Finds the reader that takes a file's bytes and fills an image record.
#pragma once

#include "image/image_record.h"
#include "include/image_info.h"

// Tries the readers in their fixed order. On success the record holds the image
// (it may point into bytes, which must outlive it) and info, when given,
// describes the file. D3DERR_INVALIDCALL for no bytes; ResultBadSource when no
// reader takes them. With neither info nor decodePixels nothing is read.
HRESULT LoadImageRecord(ImageRecord& record, const BYTE* bytes, UINT count, ImageInfo* info,
                        BOOL decodePixels);

// Describes a loaded record as LoadImageRecord did.
void DescribeImageRecord(const ImageRecord& record, ImageInfo* info);
