// Members whose pixels are 1 to 8 bytes of packed fields, described by a
// layout type:
//   using Word;                     // an unsigned integer holding one pixel
//   static constexpr unsigned bytes;  // bytes per pixel
//   static constexpr CodecDomain domain;
//   static constexpr PackedField r, g, b, a;  // bits 0: channel absent
//   static constexpr float absentColor;  // what absent r, g, b read as
//   static constexpr bool luminance;  // r holds luminance for r, g and b
// An absent alpha reads as 1; absent channels are dropped when writing.
#pragma once

#include <cstring>

#include "pixel/addressed_codec.h"
#include "pixel/packed_field.h"

template <class Word, unsigned Bytes, CodecDomain Domain = DomainUnsigned>
struct PackedLayout {
  using WordType = Word;
  static constexpr unsigned bytes = Bytes;
  static constexpr CodecDomain domain = Domain;
  static constexpr PackedField r{}, g{}, b{}, a{};
  static constexpr float absentColor = 1.0f;
  static constexpr bool luminance = false;
};

// Weights of the luminance that luminance fields store.
inline float LuminanceOf(const FloatColor& v) {
  return (v.b * 0.0721f + v.g * 0.7154f) + v.r * 0.2125f;
}

template <class Layout>
class PackedCodec final : public AddressedCodec<PackedCodec<Layout>> {
  using Word = typename Layout::WordType;
  static constexpr unsigned kBytes = Layout::bytes;

 public:
  explicit PackedCodec(const PixelBox& box)
      : AddressedCodec<PackedCodec<Layout>>(box, Layout::domain, kBytes * 8) {}

  void UnpackRow(const BYTE* pixels, FloatColor* row, UINT count) const {
    for (UINT x = 0; x < count; ++x) {
      const Word w = LoadPixel<Word, kBytes>(pixels + static_cast<size_t>(x) * kBytes);
      const float a = DecodeField(w, Layout::a, 1.0f);
      if constexpr (Layout::luminance) {
        const float l = DecodeField(w, Layout::r, 0.0f);
        row[x] = {l, l, l, a};
      } else {
        row[x] = {DecodeField(w, Layout::r, Layout::absentColor),
                  DecodeField(w, Layout::g, Layout::absentColor),
                  DecodeField(w, Layout::b, Layout::absentColor), a};
      }
    }
  }

  // Words are packed into a small local block and copied out from there:
  // stores of whole words to an aligned block let the packing loop run in
  // vector registers, where per-pixel byte copies would not.
  void PackRow(const FloatColor* row, BYTE* pixels, UINT count, const float* thresholds) const {
    Word words[kChunk];
    for (UINT start = 0; start < count; start += kChunk) {
      const UINT n = count - start < kChunk ? count - start : kChunk;
      PackWords(row + start, words, n, thresholds);
      BYTE* out = pixels + static_cast<size_t>(start) * kBytes;
      if constexpr (sizeof(Word) == kBytes) {
        std::memcpy(out, words, static_cast<size_t>(n) * kBytes);
      } else {
        for (UINT x = 0; x < n; ++x)
          StorePixel<Word, kBytes>(out + static_cast<size_t>(x) * kBytes, words[x]);
      }
    }
  }

 private:
  static constexpr UINT kChunk = 256;  // a multiple of 4, so x mod 4 holds within a chunk

  static void PackWords(const FloatColor* row, Word* words, UINT count, const float* thresholds) {
    for (UINT x = 0; x < count; ++x) {
      const FloatColor v = row[x];
      const float t = thresholds[x & 3];
      Word w = EncodeField<Word>(v.a, Layout::a, t);
      if constexpr (Layout::luminance) {
        w |= EncodeField<Word>(LuminanceOf(v), Layout::r, t);
      } else {
        w |= EncodeField<Word>(v.r, Layout::r, t) | EncodeField<Word>(v.g, Layout::g, t) |
             EncodeField<Word>(v.b, Layout::b, t);
      }
      words[x] = w;
    }
  }
};
