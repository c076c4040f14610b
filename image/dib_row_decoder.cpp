/*
 * Converts one stored, uncompressed row into the record's row layout. The constructor precomputes
 * a shift, a right-aligned mask and a scale for each of red, green, blue and alpha from the
 * header's masks. Decode then handles each row: generic masks go through DecodeMasks, 1- and 4-bit
 * indices widen to a byte each, and other depths are copied. The reader builds one decoder per
 * image and calls Decode once per row.
 */
#include "image/dib_row_decoder.h"

#include <bit>
#include <cstring>

namespace {

DWORD ReadPixelValue(const BYTE* pixel, UINT bytesPerPixel) {
  DWORD value = 0;
  // Assembles the pixel little-endian from 2, 3 or 4 bytes.
  for (UINT i = 0; i < bytesPerPixel; ++i) value |= static_cast<DWORD>(pixel[i]) << (8 * i);
  return value;
}

}  // namespace

DibRowDecoder::DibRowDecoder(const DibHeader& header, const DibLayout& layout,
                             UINT outputBytesPerRow)
    : width_(static_cast<UINT>(header.width)),
      bitCount_(header.bitCount),
      isGenericMasks_(layout.isGenericMasks),
      outputBytesPerRow_(outputBytesPerRow) {
  const DWORD masks[4] = {header.redMask, header.greenMask, header.blueMask, header.alphaMask};
  const bool noColourMasks = masks[0] == 0 && masks[1] == 0 && masks[2] == 0;
  for (int i = 0; i < 4; ++i) {
    Channel& channel = channels_[i];
    if (masks[i] == 0) {
      // A channel without a mask reads as a constant. Alpha gets 1, fully opaque. A colour channel
      // gets 1 too, unless all three colour masks are 0, in which case colours become 0.
      channel.constant = (i < 3 && noColourMasks) ? 0.0f : 1.0f;
      continue;
    }
    // Example: mask 7E0 gives shift 5, shiftedMask 3F and scale 1/63, so a field of 3F becomes
    // 1.0.
    channel.shift = static_cast<UINT>(std::countr_zero(masks[i]));
    channel.shiftedMask = masks[i] >> channel.shift;
    channel.scale = 1.0f / static_cast<float>(channel.shiftedMask);
  }
}

void DibRowDecoder::Decode(const BYTE* source, BYTE* destination) const {
  if (isGenericMasks_) {
    DecodeMasks(source, destination);
  } else if (bitCount_ == 1) {
    // The most significant bit of each byte is the leftmost pixel.
    for (UINT x = 0; x < width_; ++x) destination[x] = (source[x / 8] >> (7 - x % 8)) & 1;
  } else if (bitCount_ == 4) {
    for (UINT x = 0; x < width_; ++x) {
      destination[x] = (x & 1) ? (source[x / 2] & 0xF) : (source[x / 2] >> 4);
    }
  } else {
    // For 8 bits and up without generic masks, outputBytesPerRow equals the stored row's
    // meaningful bytes.
    std::memcpy(destination, source, outputBytesPerRow_);
  }
}

void DibRowDecoder::DecodeMasks(const BYTE* source, BYTE* destination) const {
  const UINT bytesPerPixel = bitCount_ / 8u;
  float* out = reinterpret_cast<float*>(destination);
  for (UINT x = 0; x < width_; ++x, source += bytesPerPixel, out += 4) {
    const DWORD value = ReadPixelValue(source, bytesPerPixel);
    for (int i = 0; i < 4; ++i) {
      const Channel& channel = channels_[i];
      out[i] =
          channel.shiftedMask == 0
              ? channel.constant
              : static_cast<float>((value >> channel.shift) & channel.shiftedMask) * channel.scale;
    }
  }
}
