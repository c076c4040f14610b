// Pixels in a byte vector with a codec over them, for codec tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pixel/create_pixel_codec.h"

// Tightly packed pixels: each row is width x bytesPerPixel with no padding, each slice is height
// rows, and all bytes start at zero.
struct CodecImage {
  D3DFORMAT format;
  UINT width;
  UINT height;
  UINT depth;
  UINT bytesPerPixel;
  std::vector<BYTE> bytes;

  // The size is computed in size_t from w onward, so a 3-wide image with 2 bytes per pixel takes 6
  // bytes.
  CodecImage(D3DFORMAT f, UINT bpp, UINT w, UINT h = 1, UINT d = 1)
      : format(f),
        width(w),
        height(h),
        depth(d),
        bytesPerPixel(bpp),
        bytes(size_t(w) * h * d * bpp) {}

  UINT RowPitch() const { return width * bytesPerPixel; }
  UINT SlicePitch() const { return RowPitch() * height; }

  // extent is the whole image and box is the part the codec covers. The gamma tests pass gamma 1
  // and then find the codec's gamma set.
  PixelBox Box(PixelBounds part, DWORD colorKey = 0, DWORD dither = 0, DWORD gamma = 0,
               const PALETTEENTRY* palette = nullptr) {
    PixelBox box{};
    box.data = bytes.data();
    box.format = format;
    box.rowPitch = RowPitch();
    box.slicePitch = SlicePitch();
    box.extent = {0, 0, width, height, 0, depth};
    box.box = part;
    box.dither = dither;
    box.gamma = gamma;
    box.colorKey = colorKey;
    box.palette = palette;
    return box;
  }
  PixelBox Whole(DWORD colorKey = 0, DWORD dither = 0, DWORD gamma = 0,
                 const PALETTEENTRY* palette = nullptr) {
    return Box({0, 0, width, height, 0, depth}, colorKey, dither, gamma, palette);
  }
};

// Uses EXPECT, so a missing codec fails the test but still returns null. DecodeAll and EncodeAll
// check for that.
inline std::unique_ptr<PixelCodec> MakeCodecFor(const PixelBox& box) {
  std::unique_ptr<PixelCodec> codec = CreatePixelCodec(box);
  EXPECT_NE(codec, nullptr) << "no codec for format " << box.format;
  return codec;
}

// Decodes row y of slice z of a whole image.
inline std::vector<FloatColor> DecodeAll(CodecImage& image, DWORD colorKey = 0, UINT y = 0,
                                         UINT z = 0, const PALETTEENTRY* palette = nullptr) {
  // A new codec is built for each call. If there is no codec, the row stays value-initialised.
  std::vector<FloatColor> row(image.width);
  auto codec = MakeCodecFor(image.Whole(colorKey, 0, 0, palette));
  if (codec) codec->DecodeRow(y, z, row.data());
  return row;
}

// The row is taken by copy, so EncodeRow never changes the caller's vector.
inline void EncodeAll(CodecImage& image, std::vector<FloatColor> row, UINT y = 0, UINT z = 0,
                      DWORD dither = 0, const PALETTEENTRY* palette = nullptr) {
  auto codec = MakeCodecFor(image.Whole(0, dither, 0, palette));
  if (codec) codec->EncodeRow(y, z, row.data());
}

// Compares raw bytes, so the match is exact: 0 and -0 differ, and NaNs match only when their bits
// are equal.
inline bool SameColor(const FloatColor& a, const FloatColor& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::ostream& operator<<(std::ostream& out, const FloatColor& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
