// Members for the packed unsigned RGB formats.
#include <cstdint>

#include "pixel/codec_members.h"
#include "pixel/format_table.h"
#include "pixel/packed_codec.h"

namespace {

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;

// Fields are {shift, bits} from the least significant bit of the pixel.
struct R8G8B8 : PackedLayout<U32, 3> {
  static constexpr PackedField r{16, 8}, g{8, 8}, b{0, 8};
};
struct A8R8G8B8 : PackedLayout<U32, 4> {
  static constexpr PackedField r{16, 8}, g{8, 8}, b{0, 8}, a{24, 8};
};
struct X8R8G8B8 : PackedLayout<U32, 4> {
  static constexpr PackedField r{16, 8}, g{8, 8}, b{0, 8};
};
struct R5G6B5 : PackedLayout<U16, 2> {
  static constexpr PackedField r{11, 5}, g{5, 6}, b{0, 5};
};
struct X1R5G5B5 : PackedLayout<U16, 2> {
  static constexpr PackedField r{10, 5}, g{5, 5}, b{0, 5};
};
struct A1R5G5B5 : PackedLayout<U16, 2> {
  static constexpr PackedField r{10, 5}, g{5, 5}, b{0, 5}, a{15, 1};
};
struct A4R4G4B4 : PackedLayout<U16, 2> {
  static constexpr PackedField r{8, 4}, g{4, 4}, b{0, 4}, a{12, 4};
};
struct R3G3B2 : PackedLayout<U8, 1> {
  static constexpr PackedField r{5, 3}, g{2, 3}, b{0, 2};
};
struct A8 : PackedLayout<U8, 1> {
  static constexpr PackedField a{0, 8};
  static constexpr float absentColor = 0.0f;
};
struct A8R3G3B2 : PackedLayout<U16, 2> {
  static constexpr PackedField r{5, 3}, g{2, 3}, b{0, 2}, a{8, 8};
};
struct X4R4G4B4 : PackedLayout<U16, 2> {
  static constexpr PackedField r{8, 4}, g{4, 4}, b{0, 4};
};
struct A2B10G10R10 : PackedLayout<U32, 4> {
  static constexpr PackedField r{0, 10}, g{10, 10}, b{20, 10}, a{30, 2};
};
struct A8B8G8R8 : PackedLayout<U32, 4> {
  static constexpr PackedField r{0, 8}, g{8, 8}, b{16, 8}, a{24, 8};
};
struct X8B8G8R8 : PackedLayout<U32, 4> {
  static constexpr PackedField r{0, 8}, g{8, 8}, b{16, 8};
};
struct G16R16 : PackedLayout<U32, 4> {
  static constexpr PackedField r{0, 16}, g{16, 16};
};
struct A2R10G10B10 : PackedLayout<U32, 4> {
  static constexpr PackedField r{20, 10}, g{10, 10}, b{0, 10}, a{30, 2};
};
struct A16B16G16R16 : PackedLayout<U64, 8> {
  static constexpr PackedField r{0, 16}, g{16, 16}, b{32, 16}, a{48, 16};
};
struct R16G16B16 : PackedLayout<U64, 6> {
  static constexpr PackedField r{32, 16}, g{16, 16}, b{0, 16};
};

}  // namespace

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
