/*
 * Picks, per format, a routine that averages 2 x 2 blocks of packed pixels into one, a pair of
 * rows at a time. The 32-bit formats go through AverageBytes, four 8-bit fields per load. The 8-
 * and 16-bit formats go through HalveRowFields, which walks the format's distinct fields, taken
 * from the descriptor table at compile time. Loads and stores use memcpy, so rows need no
 * alignment, and formats without a case get null.
 */
#include "pixel/halve_box_packed.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "d3d/format_descriptor.h"
#include "include/mmx_available.h"

namespace {

template <typename Pixel>
Pixel Load(const BYTE* row, UINT index) {
  Pixel value;
  std::memcpy(&value, row + index * sizeof(Pixel), sizeof(Pixel));
  return value;
}

template <typename Pixel>
void Store(BYTE* row, UINT index, Pixel value) {
  std::memcpy(row + index * sizeof(Pixel), &value, sizeof(Pixel));
}

// Four 8-bit fields at a time: the even and the odd bytes are summed in
// 16-bit lanes, which cannot overflow for four samples.
inline uint32_t AverageBytes(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  constexpr uint32_t kLow = 0x00FF00FF;
  constexpr uint32_t kRound = 0x00020002;
  // Each 16-bit lane holds at most 4 x 255 + 2 = 1022. Bytes 10, 20, 30 and 40 give (100 + 2) >> 2
  // = 25.
  const uint32_t even = ((a & kLow) + (b & kLow) + (c & kLow) + (d & kLow) + kRound) >> 2;
  const uint32_t odd =
      (((a >> 8) & kLow) + ((b >> 8) & kLow) + ((c >> 8) & kLow) + ((d >> 8) & kLow) + kRound) >> 2;
  // The masks drop the two bits that each shift moved down from the lane above.
  return (even & kLow) | ((odd & kLow) << 8);
}

// kKeepMask clears the top byte for the X formats and keeps it, as alpha, for the A formats.
template <uint32_t kKeepMask>
void HalveRow32(const BYTE* row0, const BYTE* row1, BYTE* dest, UINT width) {
  for (UINT i = 0; i < width; ++i) {
    const uint32_t average =
        AverageBytes(Load<uint32_t>(row0, 2 * i), Load<uint32_t>(row0, 2 * i + 1),
                     Load<uint32_t>(row1, 2 * i), Load<uint32_t>(row1, 2 * i + 1));
    Store<uint32_t>(dest, i, average & kKeepMask);
  }
}

// The vector routine averages every byte, X included, in groups of four
// pixels; other widths take the plain routine, which writes X as 0.
void HalveRowX8Vector(const BYTE* row0, const BYTE* row1, BYTE* dest, UINT width) {
  if (width % 4 == 0) {
    HalveRow32<0xFFFFFFFFu>(row0, row1, dest, width);
  } else {
    HalveRow32<0x00FFFFFFu>(row0, row1, dest, width);
  }
}

// Averages each field of the format; bits of no field (X bits) are written
// as 0.
template <D3DFORMAT Format>
void HalveRowFields(const BYTE* row0, const BYTE* row1, BYTE* dest, UINT width) {
  using Pixel =
      std::conditional_t<FindFormatDescriptor(Format)->bits.bitsPerPixel == 8, uint8_t, uint16_t>;
  static constexpr FieldList kFields = DistinctFieldsOf(Format);
  for (UINT i = 0; i < width; ++i) {
    // Pixels 2i and 2i + 1 of both rows form the box for destination pixel i.
    const uint32_t a = Load<Pixel>(row0, 2 * i), b = Load<Pixel>(row0, 2 * i + 1);
    const uint32_t c = Load<Pixel>(row1, 2 * i), d = Load<Pixel>(row1, 2 * i + 1);
    uint32_t result = 0;
    for (unsigned k = 0; k < kFields.count; ++k) {
      const unsigned shift = kFields.fields[k].shift;
      const uint32_t mask = (1u << kFields.fields[k].bits) - 1;
      const uint32_t sum = ((a >> shift) & mask) + ((b >> shift) & mask) + ((c >> shift) & mask) +
                           ((d >> shift) & mask);
      // A field's result never exceeds its mask, since (4m + 2) >> 2 = m, so no field spills into
      // the next. For example, 5-bit values 31, 31, 30 and 30 give (122 + 2) >> 2 = 31.
      result |= ((sum + 2) >> 2) << shift;
    }
    Store<Pixel>(dest, i, static_cast<Pixel>(result));
  }
}

}  // namespace

PackedHalveRow PackedHalveRowFor(D3DFORMAT format) {
  // MMX is probed on the first call only, and later calls reuse the answer.
  static const bool vector = MmxAvailable();
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
      return HalveRow32<0xFFFFFFFFu>;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_X8B8G8R8:
      return vector ? HalveRowX8Vector : HalveRow32<0x00FFFFFFu>;
    case D3DFMT_R5G6B5:
      return HalveRowFields<D3DFMT_R5G6B5>;
    case D3DFMT_X1R5G5B5:
      return HalveRowFields<D3DFMT_X1R5G5B5>;
    case D3DFMT_A1R5G5B5:
      return HalveRowFields<D3DFMT_A1R5G5B5>;
    case D3DFMT_A4R4G4B4:
      return HalveRowFields<D3DFMT_A4R4G4B4>;
    case D3DFMT_X4R4G4B4:
      return HalveRowFields<D3DFMT_X4R4G4B4>;
    case D3DFMT_R3G3B2:
      return HalveRowFields<D3DFMT_R3G3B2>;
    case D3DFMT_A8R3G3B2:
      return HalveRowFields<D3DFMT_A8R3G3B2>;
    case D3DFMT_A8:
      return HalveRowFields<D3DFMT_A8>;
    case D3DFMT_L8:
      return HalveRowFields<D3DFMT_L8>;
    case D3DFMT_A8L8:
      return HalveRowFields<D3DFMT_A8L8>;
    case D3DFMT_A4L4:
      return HalveRowFields<D3DFMT_A4L4>;
    default:
      return nullptr;
  }
}
