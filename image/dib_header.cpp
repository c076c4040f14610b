/*
 * Parses a bitmap information header from little-endian bytes into a DibHeader, then maps its bit
 * count, compression and masks onto a Direct3D format. ReadDibHeader branches on the leading size
 * field. A size of 12 gives the core form with 16-bit signed dimensions. A size of 40 or more
 * gives the info form, whose masks come from the header itself when it is at least 52 or 56 bytes,
 * or from the 12 bytes after a 40-byte bit-field header. ChooseDibLayout relies on headerSize and
 * trailingMaskBytes, so it runs after ReadDibHeader. Unmatched masks fall back to four floats per
 * pixel.
 */
#include "image/dib_header.h"

#include <cstdint>

#include "image/little_endian.h"

namespace {

constexpr DWORD CoreHeaderSize = 12;
constexpr DWORD InfoHeaderSize = 40;
constexpr DWORD MaskedHeaderSize = 52;  // info header plus red, green and blue masks
constexpr DWORD AlphaHeaderSize = 56;   // and the alpha mask

// One recognised pairing of bit count and masks. A header matches only when all four of its masks
// equal this entry's, so an entry with alpha 0 matches only a header whose alpha mask is 0.
struct MaskFormat {
  WORD bitCount;
  DWORD red, green, blue, alpha;
  D3DFORMAT format;
  bool skipsFirstByte;
};

// Searched in order, and the first exact match wins. In the last entry the colour sits in the
// upper three bytes of each pixel, so reading from one byte later lines blue, green and red up
// with X8R8G8B8.
constexpr MaskFormat MaskFormats[] = {
    {16, 0xFF, 0xFF, 0xFF, 0xFF00, D3DFMT_A8L8, false},
    {16, 0xF800, 0x7E0, 0x1F, 0, D3DFMT_R5G6B5, false},
    {16, 0x7C00, 0x3E0, 0x1F, 0, D3DFMT_X1R5G5B5, false},
    {16, 0x7C00, 0x3E0, 0x1F, 0x8000, D3DFMT_A1R5G5B5, false},
    {16, 0xF00, 0xF0, 0xF, 0xF000, D3DFMT_A4R4G4B4, false},
    {16, 0xF00, 0xF0, 0xF, 0, D3DFMT_X4R4G4B4, false},
    {16, 0xE0, 0x1C, 0x3, 0xFF00, D3DFMT_A8R3G3B2, false},
    {16, 0xFFFF, 0xFFFF, 0xFFFF, 0, D3DFMT_L16, false},
    {24, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_R8G8B8, false},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_X8R8G8B8, false},
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, D3DFMT_A8R8G8B8, false},
    {32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, D3DFMT_A2B10G10R10, false},
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, D3DFMT_A8B8G8R8, false},
    {32, 0xFF, 0xFF00, 0xFF0000, 0, D3DFMT_X8B8G8R8, false},
    {32, 0xFFFF, 0xFFFF0000, 0, 0, D3DFMT_G16R16, false},
    {32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, D3DFMT_A2R10G10B10, false},
    {32, 0xFF000000, 0xFF0000, 0xFF00, 0, D3DFMT_X8R8G8B8, true},
};

// The casts sign-extend the 16-bit fields, so a stored FFFF reads as -1, which MeasureDib then
// rejects. Compression keeps its default of DibRgb.
void ReadCoreHeader(const BYTE* bytes, DibHeader* header) {
  header->isCore = true;
  header->width = static_cast<std::int16_t>(ReadLe16(bytes + 4));
  header->height = static_cast<std::int16_t>(ReadLe16(bytes + 6));
  header->planes = ReadLe16(bytes + 8);
  header->bitCount = ReadLe16(bytes + 10);
}

void ReadInfoHeader(const BYTE* bytes, DibHeader* header) {
  header->width = static_cast<LONG>(ReadLe32(bytes + 4));
  header->height = static_cast<LONG>(ReadLe32(bytes + 8));
  header->planes = ReadLe16(bytes + 12);
  header->bitCount = ReadLe16(bytes + 14);
  header->compression = ReadLe32(bytes + 16);
  header->colorsUsed = ReadLe32(bytes + 32);
  // Masks are read only where headerSize says the header holds them. A 40-byte header leaves them
  // 0 here for ReadTrailingMasks.
  if (header->headerSize >= MaskedHeaderSize) {
    header->redMask = ReadLe32(bytes + 40);
    header->greenMask = ReadLe32(bytes + 44);
    header->blueMask = ReadLe32(bytes + 48);
  }
  if (header->headerSize >= AlphaHeaderSize) header->alphaMask = ReadLe32(bytes + 52);
}

// The common form of a bit-field bitmap: a 40-byte header followed by the red,
// green and blue masks (no alpha mask).
void ReadTrailingMasks(const BYTE* bytes, UINT count, DibHeader* header) {
  // Only an exact 40-byte header qualifies; a larger one already carried its masks into
  // ReadInfoHeader.
  if (header->headerSize != InfoHeaderSize || header->compression != DibBitFields) return;
  // Needs 52 bytes: the 40 header bytes plus 12 mask bytes. With fewer, masks and
  // trailingMaskBytes stay 0, and ChooseMaskLayout rejects the header.
  if (count < MaskedHeaderSize) return;
  header->redMask = ReadLe32(bytes + 40);
  header->greenMask = ReadLe32(bytes + 44);
  header->blueMask = ReadLe32(bytes + 48);
  // These 12 bytes are added to headerSize by MeasureDib to find where the colour table starts.
  header->trailingMaskBytes = MaskedHeaderSize - InfoHeaderSize;
}

bool ChoosePlainLayout(const DibHeader& header, DibLayout* layout) {
  // Run-length streams only make sense at their own pixel size.
  if (header.compression == DibRle8 && header.bitCount != 8) return false;
  if (header.compression == DibRle4 && header.bitCount != 4) return false;
  // 1, 4 and 8 bits are palette indices, later widened to a byte each. Plain 16-bit pixels are
  // taken as 5-5-5.
  switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
      layout->format = D3DFMT_P8;
      return true;
    case 16:
      layout->format = D3DFMT_X1R5G5B5;
      return true;
    case 24:
      layout->format = D3DFMT_R8G8B8;
      return true;
    case 32:
      layout->format = D3DFMT_X8R8G8B8;
      return true;
    default:
      return false;
  }
}

bool ChooseMaskLayout(const DibHeader& header, DibLayout* layout) {
  // Masks must have come from somewhere: a header of at least 52 bytes, or the three masks read
  // after a 40-byte one.
  if (header.headerSize < MaskedHeaderSize && header.trailingMaskBytes == 0) return false;
  if (header.bitCount != 16 && header.bitCount != 24 && header.bitCount != 32) return false;
  // Example: 16 bits with masks F800, 7E0, 1F and 0 matches the second entry and gives
  // D3DFMT_R5G6B5.
  for (const MaskFormat& entry : MaskFormats) {
    if (entry.bitCount == header.bitCount && entry.red == header.redMask &&
        entry.green == header.greenMask && entry.blue == header.blueMask &&
        entry.alpha == header.alphaMask) {
      layout->format = entry.format;
      layout->skipsFirstByte = entry.skipsFirstByte;
      return true;
    }
  }
  // Any other 16-, 24- or 32-bit mask set is still accepted. DibRowDecoder expands it into four
  // floats per pixel, so this path returns true.
  layout->format = D3DFMT_A32B32G32R32F;
  layout->isGenericMasks = true;
  return true;
}

}  // namespace

bool ReadDibHeader(const BYTE* bytes, UINT count, DibHeader* header) {
  if (count < 4) return false;
  header->headerSize = ReadLe32(bytes);
  // The whole claimed header must lie inside the bytes. This covers every fixed offset
  // ReadInfoHeader uses, including the masks up to byte 56 when headerSize claims them.
  if (count < header->headerSize) return false;
  if (header->headerSize == CoreHeaderSize) {
    ReadCoreHeader(bytes, header);
    return true;
  }
  // Sizes under 40 other than 12 are neither form.
  if (header->headerSize < InfoHeaderSize) return false;
  ReadInfoHeader(bytes, header);
  ReadTrailingMasks(bytes, count, header);
  return true;
}

bool ChooseDibLayout(const DibHeader& header, DibLayout* layout) {
  *layout = DibLayout{};
  switch (header.compression) {
    case DibRgb:
    case DibRle8:
    case DibRle4:
      return ChoosePlainLayout(header, layout);
    case DibBitFields:
      return ChooseMaskLayout(header, layout);
    default:
      return false;
  }
}
