#include "image/dds_format_table.h"

namespace {

constexpr DWORD PixelFormatSize = 32;

// Which fields a set of flags makes significant.
constexpr DWORD FlagsWithBitCount = 0xC4462;
constexpr DWORD FlagsWithRedMask = 0xE4040;
constexpr DWORD FlagsWithGreenMask = 0xC4440;
constexpr DWORD FlagsWithBlueMask = 0xC4040;
constexpr DWORD FlagsWithAlphaMask = 0x80003;

bool Matches(const DdsFormatRow& entry, const DdsPixelFormat& pixelFormat, DWORD flags) {
  if (flags == 0 || flags != entry.flags) return false;
  if ((flags & DdsFourCC) && pixelFormat.fourCC != entry.fourCC) return false;
  if ((flags & FlagsWithBitCount) && pixelFormat.bitCount != entry.bitCount) return false;
  if ((flags & FlagsWithRedMask) && pixelFormat.redMask != entry.redMask) return false;
  if ((flags & FlagsWithGreenMask) && pixelFormat.greenMask != entry.greenMask) return false;
  if ((flags & FlagsWithBlueMask) && pixelFormat.blueMask != entry.blueMask) return false;
  if ((flags & FlagsWithAlphaMask) && pixelFormat.alphaMask != entry.alphaMask) return false;
  return true;
}

// Luminance without alpha, as some writers store it: the bit count is right but
// the mask is not the one of the table.
constexpr DWORD FlagLuminance = 0x20000;

D3DFORMAT LuminanceByBitCount(const DdsPixelFormat& pixelFormat) {
  if (pixelFormat.flags != FlagLuminance) return D3DFMT_UNKNOWN;
  if (pixelFormat.bitCount == 8) return D3DFMT_L8;
  if (pixelFormat.bitCount == 16) return D3DFMT_L16;
  return D3DFMT_UNKNOWN;
}

}  // namespace

D3DFORMAT MatchDdsFormat(const DdsPixelFormat& pixelFormat) {
  if (pixelFormat.size != PixelFormatSize) return D3DFMT_UNKNOWN;
  // A four-character code says everything; other flags beside it (such as
  // alpha pixels) are ignored.
  const DWORD flags = (pixelFormat.flags & DdsFourCC) ? DdsFourCC : pixelFormat.flags;
  // No two rows match the same block, so the table's order does not matter.
  for (const FormatDescriptor& row : FormatDescriptors) {
    if (Matches(row.dds, pixelFormat, flags)) return row.format;
  }
  return LuminanceByBitCount(pixelFormat);
}
