// The factory of the PixelCodec family.
#pragma once

#include <memory>

#include "pixel/pixel_codec.h"

// A new codec for the box's format, or null for a format without a member
// (depth formats other than the two lockable ones, block-compressed formats
// until their member exists, unknown codes), for a box whose right, bottom or
// back lies before its left, top or front, or when memory runs out. A colour
// key in the box is prepared before the codec is returned.
std::unique_ptr<PixelCodec> CreatePixelCodec(const PixelBox& box);
