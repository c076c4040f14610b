// Members for the packed unsigned RGB formats.
#include <cstdint>

#include "d3d/format_descriptor.h"
#include "pixel/codec_members.h"
#include "pixel/format_table.h"
#include "pixel/packed_codec.h"

namespace {

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;

// Each layout takes its word type and stored byte count from the template arguments, and its r, g,
// b and a fields from the format's table entry, all at compile time. The byte count can be smaller
// than the word, as in R8G8B8, which keeps 3 bytes in a 32-bit word.
template <class Word, unsigned Bytes, D3DFORMAT Format>
struct TableLayout : PackedLayout<Word, Bytes> {
  static constexpr FormatFields fields = FieldsOf(Format);
  static constexpr PackedField r = PackedFieldOf(fields.red), g = PackedFieldOf(fields.green),
                               b = PackedFieldOf(fields.blue), a = PackedFieldOf(fields.alpha);
};

using R8G8B8 = TableLayout<U32, 3, D3DFMT_R8G8B8>;
using A8R8G8B8 = TableLayout<U32, 4, D3DFMT_A8R8G8B8>;
using X8R8G8B8 = TableLayout<U32, 4, D3DFMT_X8R8G8B8>;
using R5G6B5 = TableLayout<U16, 2, D3DFMT_R5G6B5>;
using X1R5G5B5 = TableLayout<U16, 2, D3DFMT_X1R5G5B5>;
using A1R5G5B5 = TableLayout<U16, 2, D3DFMT_A1R5G5B5>;
using A4R4G4B4 = TableLayout<U16, 2, D3DFMT_A4R4G4B4>;
using R3G3B2 = TableLayout<U8, 1, D3DFMT_R3G3B2>;
// This is the only layout in this group that overrides absentColor, setting it to 0 where the
// others keep the PackedLayout default.
struct A8 : TableLayout<U8, 1, D3DFMT_A8> {
  static constexpr float absentColor = 0.0f;
};
using A8R3G3B2 = TableLayout<U16, 2, D3DFMT_A8R3G3B2>;
using X4R4G4B4 = TableLayout<U16, 2, D3DFMT_X4R4G4B4>;
using A2B10G10R10 = TableLayout<U32, 4, D3DFMT_A2B10G10R10>;
using A8B8G8R8 = TableLayout<U32, 4, D3DFMT_A8B8G8R8>;
using X8B8G8R8 = TableLayout<U32, 4, D3DFMT_X8B8G8R8>;
using G16R16 = TableLayout<U32, 4, D3DFMT_G16R16>;
using A2R10G10B10 = TableLayout<U32, 4, D3DFMT_A2R10G10B10>;
using A16B16G16R16 = TableLayout<U64, 8, D3DFMT_A16B16G16R16>;
// The private 48-bit format is not in the shared table.
struct R16G16B16 : PackedLayout<U64, 6> {
  // Six bytes in a 64-bit word: r sits in bits 32 to 47 and b in bits 0 to 15. No a is declared
  // here, so alpha comes from PackedLayout.
  static constexpr PackedField r{32, 16}, g{16, 16}, b{0, 16};
};

}  // namespace

// Each listed format gets PackedCodec with its own layout. Any other format returns null, and
// MakeCodec also returns null when its nothrow allocation fails.
std::unique_ptr<PixelCodec> CreateRgbCodec(const PixelBox& box) {
  switch (static_cast<DWORD>(box.format)) {
    case D3DFMT_R8G8B8:
      return MakeCodec<PackedCodec<R8G8B8>>(box);
    case D3DFMT_A8R8G8B8:
      return MakeCodec<PackedCodec<A8R8G8B8>>(box);
    case D3DFMT_X8R8G8B8:
      return MakeCodec<PackedCodec<X8R8G8B8>>(box);
    case D3DFMT_R5G6B5:
      return MakeCodec<PackedCodec<R5G6B5>>(box);
    case D3DFMT_X1R5G5B5:
      return MakeCodec<PackedCodec<X1R5G5B5>>(box);
    case D3DFMT_A1R5G5B5:
      return MakeCodec<PackedCodec<A1R5G5B5>>(box);
    case D3DFMT_A4R4G4B4:
      return MakeCodec<PackedCodec<A4R4G4B4>>(box);
    case D3DFMT_R3G3B2:
      return MakeCodec<PackedCodec<R3G3B2>>(box);
    case D3DFMT_A8:
      return MakeCodec<PackedCodec<A8>>(box);
    case D3DFMT_A8R3G3B2:
      return MakeCodec<PackedCodec<A8R3G3B2>>(box);
    case D3DFMT_X4R4G4B4:
      return MakeCodec<PackedCodec<X4R4G4B4>>(box);
    case D3DFMT_A2B10G10R10:
      return MakeCodec<PackedCodec<A2B10G10R10>>(box);
    case D3DFMT_A8B8G8R8:
      return MakeCodec<PackedCodec<A8B8G8R8>>(box);
    case D3DFMT_X8B8G8R8:
      return MakeCodec<PackedCodec<X8B8G8R8>>(box);
    case D3DFMT_G16R16:
      return MakeCodec<PackedCodec<G16R16>>(box);
    case D3DFMT_A2R10G10B10:
      return MakeCodec<PackedCodec<A2R10G10B10>>(box);
    case D3DFMT_A16B16G16R16:
      return MakeCodec<PackedCodec<A16B16G16R16>>(box);
    case PrivateR16G16B16:
      return MakeCodec<PackedCodec<R16G16B16>>(box);
    default:
      return nullptr;
  }
}
