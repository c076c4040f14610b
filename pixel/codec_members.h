// The member groups of the PixelCodec family. Each factory returns a codec
// for the formats of its group, and null for any other format (or when memory
// runs out).
#pragma once

#include <memory>
#include <new>

#include "pixel/pixel_codec.h"

std::unique_ptr<PixelCodec> CreateRgbCodec(const PixelBox& box);
std::unique_ptr<PixelCodec> CreateLuminanceCodec(const PixelBox& box);
std::unique_ptr<PixelCodec> CreateSignedCodec(const PixelBox& box);
std::unique_ptr<PixelCodec> CreateFloatCodec(const PixelBox& box);
std::unique_ptr<PixelCodec> CreatePaletteCodec(const PixelBox& box);
std::unique_ptr<PixelCodec> CreateYuvCodec(const PixelBox& box);
std::unique_ptr<PixelCodec> CreateDxtCodec(const PixelBox& box);

template <class Member>
std::unique_ptr<PixelCodec> MakeCodec(const PixelBox& box) {
  return std::unique_ptr<PixelCodec>(new (std::nothrow) Member(box));
}
