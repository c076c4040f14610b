// Members for the luminance formats: one stored luminance read into r, g and
// b, written from the weighted sum of r, g and b.
#include <cstdint>

#include "d3d/format_descriptor.h"
#include "pixel/codec_members.h"
#include "pixel/format_table.h"
#include "pixel/packed_codec.h"

namespace {

template <class Word, unsigned Bytes>
struct LuminanceLayout : PackedLayout<Word, Bytes> {
  static constexpr bool luminance = true;
};

// r is the luminance field, as the format table lays it out.
template <class Word, unsigned Bytes, D3DFORMAT Format>
struct TableLayout : LuminanceLayout<Word, Bytes> {
  static constexpr FormatFields fields = FieldsOf(Format);
  static constexpr PackedField r = PackedFieldOf(fields.red), a = PackedFieldOf(fields.alpha);
};

using L8 = TableLayout<std::uint8_t, 1, D3DFMT_L8>;
using A8L8 = TableLayout<std::uint16_t, 2, D3DFMT_A8L8>;
using A4L4 = TableLayout<std::uint8_t, 1, D3DFMT_A4L4>;
using L16 = TableLayout<std::uint16_t, 2, D3DFMT_L16>;
// The private 32-bit format is not in the shared table.
struct A16L16 : LuminanceLayout<std::uint32_t, 4> {
  static constexpr PackedField r{0, 16}, a{16, 16};
};

}  // namespace

std::unique_ptr<PixelCodec> CreateLuminanceCodec(const PixelBox& box) {
  switch (static_cast<DWORD>(box.format)) {
    case D3DFMT_L8:
      return MakeCodec<PackedCodec<L8>>(box);
    case D3DFMT_A8L8:
      return MakeCodec<PackedCodec<A8L8>>(box);
    case D3DFMT_A4L4:
      return MakeCodec<PackedCodec<A4L4>>(box);
    // The lockable 16-bit depth format reads and writes as 16-bit luminance.
    case D3DFMT_L16:
    case D3DFMT_D16_LOCKABLE:
      return MakeCodec<PackedCodec<L16>>(box);
    case PrivateA16L16:
      return MakeCodec<PackedCodec<A16L16>>(box);
    default:
      return nullptr;
  }
}
