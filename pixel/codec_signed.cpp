// Members for the signed (bump and normal map) formats. Their rows carry
// U, V, W, Q in r, g, b, a; an unsigned luminance travels in alpha.
#include <cmath>
#include <cstdint>

#include "d3d/format_descriptor.h"
#include "pixel/codec_members.h"
#include "pixel/packed_codec.h"

namespace {

using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;

// U, V and W, as the format table lays them out, read into r, g and b. The
// fourth channel is Q when the format has it (then all four are signed), or
// else the unsigned luminance or alpha the format keeps beside U and V.
template <class Word, unsigned Bytes, D3DFORMAT Format>
struct TableLayout
    : PackedLayout<Word, Bytes, FieldsOf(Format).alpha.bits ? DomainSigned : DomainSignedColor> {
  static constexpr FormatFields fields = FieldsOf(Format);
  static constexpr PackedField r = PackedFieldOf(fields.blue, true),
                               g = PackedFieldOf(fields.green, true),
                               b = PackedFieldOf(fields.red, true),
                               a = fields.alpha.bits ? PackedFieldOf(fields.alpha, true)
                                                     : PackedFieldOf(fields.other);
};

using V8U8 = TableLayout<U16, 2, D3DFMT_V8U8>;
using L6V5U5 = TableLayout<U16, 2, D3DFMT_L6V5U5>;
using X8L8V8U8 = TableLayout<U32, 4, D3DFMT_X8L8V8U8>;
using Q8W8V8U8 = TableLayout<U32, 4, D3DFMT_Q8W8V8U8>;
using V16U16 = TableLayout<U32, 4, D3DFMT_V16U16>;
using A2W10V10U10 = TableLayout<U32, 4, D3DFMT_A2W10V10U10>;
using Q16W16V16U16 = TableLayout<U64, 8, D3DFMT_Q16W16V16U16>;

// A unit normal stored as its first two components; the third is rebuilt on
// reading as sqrt(1 - u^2 - v^2).
class CxV8U8Codec final : public AddressedCodec<CxV8U8Codec> {
  static constexpr FormatFields kFields = FieldsOf(D3DFMT_CxV8U8);
  static constexpr PackedField kU = PackedFieldOf(kFields.blue, true);
  static constexpr PackedField kV = PackedFieldOf(kFields.green, true);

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
