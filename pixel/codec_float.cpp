// Members for the floating-point formats: values are stored as they are, with
// no threshold and no clamping; channels a format lacks read as 1.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "d3d/format_descriptor.h"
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

// Where each channel of a float format lies, as the format table says: its
// byte offset in the pixel, or -1 when the format lacks it (r, g, b, a).
template <D3DFORMAT Format>
struct FloatLayout {
  static constexpr FormatFields fields = FieldsOf(Format);
  using Element = std::conditional_t<fields.red.bits == 16, Half, Single>;
  static constexpr unsigned bytes = FindFormatDescriptor(Format)->bits.bitsPerPixel / 8;
  static constexpr int OffsetOf(FormatField field) { return field.bits ? field.shift / 8 : -1; }
  static constexpr int offsets[4] = {OffsetOf(fields.red), OffsetOf(fields.green),
                                     OffsetOf(fields.blue), OffsetOf(fields.alpha)};
  // Four halves a pixel in r, g, b, a order: a row of FloatColor converts as
  // one run of floats.
  static constexpr bool halvesInOrder = std::is_same_v<Element, Half> && offsets[0] == 0 &&
                                        offsets[1] == 2 && offsets[2] == 4 && offsets[3] == 6;
};

template <D3DFORMAT Format>
class FloatCodec final : public AddressedCodec<FloatCodec<Format>> {
  using Layout = FloatLayout<Format>;
  using Element = typename Layout::Element;
  using Stored = typename Element::Stored;
  static constexpr unsigned kBytes = Layout::bytes;

 public:
  explicit FloatCodec(const PixelBox& box)
      : AddressedCodec<FloatCodec>(box, DomainFloat, kBytes * 8) {}

  void UnpackRow(const BYTE* pixels, FloatColor* row, UINT count) const {
    for (UINT x = 0; x < count; ++x) {
      const BYTE* pixel = pixels + static_cast<size_t>(x) * kBytes;
      float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      for (unsigned c = 0; c < 4; ++c) {
        if (Layout::offsets[c] < 0) continue;
        Stored stored;
        std::memcpy(&stored, pixel + Layout::offsets[c], sizeof(Stored));
        v[c] = Element::Read(stored);
      }
      row[x] = {v[0], v[1], v[2], v[3]};
    }
  }

  void PackRow(const FloatColor* row, BYTE* pixels, UINT count, const float*) const {
    if constexpr (Layout::halvesInOrder) {
      static_assert(sizeof(FloatColor) == 4 * sizeof(float));
      return FloatsToHalves(&row->r, reinterpret_cast<std::uint16_t*>(pixels),
                            std::size_t{count} * 4);
    }
    for (UINT x = 0; x < count; ++x) {
      BYTE* pixel = pixels + static_cast<size_t>(x) * kBytes;
      const float v[4] = {row[x].r, row[x].g, row[x].b, row[x].a};
      for (unsigned c = 0; c < 4; ++c) {
        if (Layout::offsets[c] < 0) continue;
        const Stored stored = Element::Write(v[c]);
        std::memcpy(pixel + Layout::offsets[c], &stored, sizeof(Stored));
      }
    }
  }
};

}  // namespace

std::unique_ptr<PixelCodec> CreateFloatCodec(const PixelBox& box) {
  switch (static_cast<DWORD>(box.format)) {
    case D3DFMT_R16F:
      return MakeCodec<FloatCodec<D3DFMT_R16F>>(box);
    case D3DFMT_G16R16F:
      return MakeCodec<FloatCodec<D3DFMT_G16R16F>>(box);
    case D3DFMT_A16B16G16R16F:
      return MakeCodec<FloatCodec<D3DFMT_A16B16G16R16F>>(box);
    // The lockable float depth format reads and writes as D3DFMT_R32F.
    case D3DFMT_R32F:
    case D3DFMT_D32F_LOCKABLE:
      return MakeCodec<FloatCodec<D3DFMT_R32F>>(box);
    case D3DFMT_G32R32F:
      return MakeCodec<FloatCodec<D3DFMT_G32R32F>>(box);
    case D3DFMT_A32B32G32R32F:
      return MakeCodec<FloatCodec<D3DFMT_A32B32G32R32F>>(box);
    default:
      return nullptr;
  }
}
