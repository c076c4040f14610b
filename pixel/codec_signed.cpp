// Members for the signed (bump and normal map) formats. Their rows carry
// U, V, W, Q in r, g, b, a; an unsigned luminance travels in alpha.
#include <cmath>
#include <cstdint>

#include "pixel/codec_members.h"
#include "pixel/packed_codec.h"

namespace {

using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;

// Fields are {shift, bits, signed}.
struct V8U8 : PackedLayout<U16, 2, DomainSignedColor> {
  static constexpr PackedField r{0, 8, true}, g{8, 8, true};
};
struct L6V5U5 : PackedLayout<U16, 2, DomainSignedColor> {
  static constexpr PackedField r{0, 5, true}, g{5, 5, true}, a{10, 6};
};
struct X8L8V8U8 : PackedLayout<U32, 4, DomainSignedColor> {
  static constexpr PackedField r{0, 8, true}, g{8, 8, true}, a{16, 8};
};
struct Q8W8V8U8 : PackedLayout<U32, 4, DomainSigned> {
  static constexpr PackedField r{0, 8, true}, g{8, 8, true}, b{16, 8, true}, a{24, 8, true};
};
struct V16U16 : PackedLayout<U32, 4, DomainSignedColor> {
  static constexpr PackedField r{0, 16, true}, g{16, 16, true};
};
struct A2W10V10U10 : PackedLayout<U32, 4, DomainSignedColor> {
  static constexpr PackedField r{0, 10, true}, g{10, 10, true}, b{20, 10, true}, a{30, 2};
};
struct Q16W16V16U16 : PackedLayout<U64, 8, DomainSigned> {
  static constexpr PackedField r{0, 16, true}, g{16, 16, true}, b{32, 16, true}, a{48, 16, true};
};

// A unit normal stored as its first two components; the third is rebuilt on
// reading as sqrt(1 - u^2 - v^2).
class CxV8U8Codec final : public AddressedCodec<CxV8U8Codec> {
  static constexpr PackedField kU{0, 8, true};
  static constexpr PackedField kV{8, 8, true};

 public:
  explicit CxV8U8Codec(const PixelBox& box) : AddressedCodec(box, DomainSignedColor, 16) {}

  void UnpackRow(const BYTE* pixels, FloatColor* row, UINT count) const {
    for (UINT x = 0; x < count; ++x) {
      const U16 w = LoadPixel<U16, 2>(pixels + 2 * static_cast<size_t>(x));
      const float u = DecodeField(w, kU, 0.0f);
      const float v = DecodeField(w, kV, 0.0f);
      const float square = (1.0f - u * u) - v * v;
      row[x] = {u, v, square > 0.0f ? std::sqrt(square) : 0.0f, 1.0f};
    }
  }

  // (r, g, b) is scaled to unit length first; a zero vector stores (0, 0).
  void PackRow(const FloatColor* row, BYTE* pixels, UINT count, const float* thresholds) const {
    for (UINT x = 0; x < count; ++x) {
      const FloatColor c = row[x];
      const float length2 = c.r * c.r + c.g * c.g + c.b * c.b;
      const float scale = length2 > 0.0f ? 1.0f / std::sqrt(length2) : 0.0f;
      const float t = thresholds[x & 3];
      const U16 w = EncodeField<U16>(c.r * scale, kU, t) | EncodeField<U16>(c.g * scale, kV, t);
      StorePixel<U16, 2>(pixels + 2 * static_cast<size_t>(x), w);
    }
  }
};

}  // namespace

std::unique_ptr<PixelCodec> CreateSignedCodec(const PixelBox& box) {
  switch (static_cast<DWORD>(box.format)) {
    case D3DFMT_V8U8:
      return MakeCodec<PackedCodec<V8U8>>(box);
    case D3DFMT_L6V5U5:
      return MakeCodec<PackedCodec<L6V5U5>>(box);
    case D3DFMT_X8L8V8U8:
      return MakeCodec<PackedCodec<X8L8V8U8>>(box);
    case D3DFMT_Q8W8V8U8:
      return MakeCodec<PackedCodec<Q8W8V8U8>>(box);
    case D3DFMT_V16U16:
      return MakeCodec<PackedCodec<V16U16>>(box);
    case D3DFMT_A2W10V10U10:
      return MakeCodec<PackedCodec<A2W10V10U10>>(box);
    case D3DFMT_Q16W16V16U16:
      return MakeCodec<PackedCodec<Q16W16V16U16>>(box);
    case D3DFMT_CxV8U8:
      return MakeCodec<CxV8U8Codec>(box);
    default:
      return nullptr;
  }
}
