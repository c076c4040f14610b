// Members for the floating-point formats: values are stored as they are, with
// no threshold and no clamping; channels a format lacks read as 1.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "d3d/half_float.h"
#include "pixel/addressed_codec.h"
#include "pixel/codec_members.h"

namespace {

struct Half {
  using Stored = std::uint16_t;
  static float Read(Stored s) { return HalfToFloat(s); }
  static Stored Write(float v) { return FloatToHalf(v); }
};

struct Single {
  using Stored = float;
  static float Read(Stored s) { return s; }
  static Stored Write(float v) { return v; }
};

// Channels are stored in the order r, g, b, a.
template <class Element, unsigned Channels>
class FloatCodec final : public AddressedCodec<FloatCodec<Element, Channels>> {
  using Stored = typename Element::Stored;
  static constexpr unsigned kBytes = Channels * sizeof(Stored);

 public:
  explicit FloatCodec(const PixelBox& box)
      : AddressedCodec<FloatCodec>(box, DomainFloat, kBytes * 8) {}

  void UnpackRow(const BYTE* pixels, FloatColor* row, UINT count) const {
    for (UINT x = 0; x < count; ++x) {
      Stored s[4] = {};
      std::memcpy(s, pixels + static_cast<size_t>(x) * kBytes, kBytes);
      float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      for (unsigned c = 0; c < Channels; ++c) v[c] = Element::Read(s[c]);
      row[x] = {v[0], v[1], v[2], v[3]};
    }
  }

  void PackRow(const FloatColor* row, BYTE* pixels, UINT count, const float*) const {
    if constexpr (std::is_same_v<Element, Half> && Channels == 4) {
      // Four halves a pixel in r, g, b, a order: the row's floats in order.
      static_assert(sizeof(FloatColor) == 4 * sizeof(float));
      return FloatsToHalves(&row->r, reinterpret_cast<std::uint16_t*>(pixels),
                            std::size_t{count} * 4);
    }
    for (UINT x = 0; x < count; ++x) {
      const float v[4] = {row[x].r, row[x].g, row[x].b, row[x].a};
      Stored s[4];
      for (unsigned c = 0; c < Channels; ++c) s[c] = Element::Write(v[c]);
      std::memcpy(pixels + static_cast<size_t>(x) * kBytes, s, kBytes);
    }
  }
};

}  // namespace

std::unique_ptr<PixelCodec> CreateFloatCodec(const PixelBox& box) {
  switch (static_cast<DWORD>(box.format)) {
    case D3DFMT_R16F:
      return MakeCodec<FloatCodec<Half, 1>>(box);
    case D3DFMT_G16R16F:
      return MakeCodec<FloatCodec<Half, 2>>(box);
    case D3DFMT_A16B16G16R16F:
      return MakeCodec<FloatCodec<Half, 4>>(box);
    // The lockable float depth format reads and writes as D3DFMT_R32F.
    case D3DFMT_R32F:
    case D3DFMT_D32F_LOCKABLE:
      return MakeCodec<FloatCodec<Single, 1>>(box);
    case D3DFMT_G32R32F:
      return MakeCodec<FloatCodec<Single, 2>>(box);
    case D3DFMT_A32B32G32R32F:
      return MakeCodec<FloatCodec<Single, 4>>(box);
    default:
      return nullptr;
  }
}
