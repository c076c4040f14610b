// Members for the palette formats: D3DFMT_P8 (an index per pixel) and
// D3DFMT_A8P8 (an index and an alpha byte).
#include <array>
#include <cstdint>

#include "pixel/addressed_codec.h"
#include "pixel/codec_members.h"
#include "pixel/packed_field.h"
#include "pixel/palette_search.h"

namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;
constexpr PackedField kAlphaByte{0, 8};

class PaletteCodec final : public AddressedCodec<PaletteCodec> {
 public:
  explicit PaletteCodec(const PixelBox& box)
      : AddressedCodec(box, DomainUnsigned, box.format == D3DFMT_A8P8 ? 16 : 8),
        alphaByte_(box.format == D3DFMT_A8P8),
        palette_(ReadPalette(box.palette)),
        search_(palette_.data(), !alphaByte_) {}

  void UnpackRow(const BYTE* pixels, FloatColor* row, UINT count) const {
    if (!alphaByte_) {
      for (UINT x = 0; x < count; ++x) row[x] = palette_[pixels[x]];
      return;
    }
    for (UINT x = 0; x < count; ++x) {
      const FloatColor entry = palette_[pixels[2 * x]];
      row[x] = {entry.r, entry.g, entry.b, pixels[2 * x + 1] * kByteToUnit};
    }
  }

  // D3DFMT_P8 matches all four channels to the palette; D3DFMT_A8P8 matches
  // r, g and b and stores alpha with the row's threshold.
  void PackRow(const FloatColor* row, BYTE* pixels, UINT count, const float* thresholds) const {
    if (!alphaByte_) {
      for (UINT x = 0; x < count; ++x) pixels[x] = search_.Nearest(row[x]);
      return;
    }
    for (UINT x = 0; x < count; ++x) {
      pixels[2 * x] = search_.Nearest(row[x]);
      pixels[2 * x + 1] = EncodeField<BYTE>(row[x].a, kAlphaByte, thresholds[x & 3]);
    }
  }

 private:
  // Bytes red, green, blue and flags (used as alpha), times 1/255; without a
  // palette every entry is (1, 1, 1, 1).
  static std::array<FloatColor, 256> ReadPalette(const PALETTEENTRY* entries) {
    std::array<FloatColor, 256> palette;
    for (int i = 0; i < 256; ++i) {
      palette[i] =
          entries ? FloatColor{entries[i].peRed * kByteToUnit, entries[i].peGreen * kByteToUnit,
                               entries[i].peBlue * kByteToUnit, entries[i].peFlags * kByteToUnit}
                  : FloatColor{1.0f, 1.0f, 1.0f, 1.0f};
    }
    return palette;
  }

  bool alphaByte_;
  std::array<FloatColor, 256> palette_;
  mutable PaletteSearch search_;  // builds its cells as colours arrive
};

}  // namespace

std::unique_ptr<PixelCodec> CreatePaletteCodec(const PixelBox& box) {
  if (box.format != D3DFMT_P8 && box.format != D3DFMT_A8P8) return nullptr;
  return MakeCodec<PaletteCodec>(box);
}
