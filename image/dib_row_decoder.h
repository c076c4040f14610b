// Decoding of one uncompressed bitmap row into the image record's row layout.
#pragma once

#include "image/dib_header.h"

// Converts one stored row to the output layout for the header's bit count:
// 1 and 4 bits widen to one byte per pixel, generic masks become four floats
// per pixel, anything else is copied.
class DibRowDecoder {
 public:
  DibRowDecoder(const DibHeader& header, const DibLayout& layout, UINT outputBytesPerRow);

  void Decode(const BYTE* source, BYTE* destination) const;

 private:
  struct Channel {
    DWORD shiftedMask = 0;
    UINT shift = 0;
    float scale = 0.0f;
    float constant = 1.0f;  // the value of a channel without a mask
  };

  void DecodeMasks(const BYTE* source, BYTE* destination) const;

  UINT width_;
  WORD bitCount_;
  bool isGenericMasks_;
  UINT outputBytesPerRow_;
  Channel channels_[4];  // red, green, blue, alpha
};
