#include "image/dds_format_table.h"

namespace {

// Pixel format flag: the four-character code field holds the format.
constexpr DWORD FlagFourCC = 0x4;
constexpr DWORD PixelFormatSize = 32;

// Which fields a set of flags makes significant.
constexpr DWORD FlagsWithBitCount = 0xC4462;
constexpr DWORD FlagsWithRedMask = 0xE4040;
constexpr DWORD FlagsWithGreenMask = 0xC4440;
constexpr DWORD FlagsWithBlueMask = 0xC4040;
constexpr DWORD FlagsWithAlphaMask = 0x80003;

// Tried in order; the first match wins.
constexpr DdsFormatEntry DdsFormatTable[] = {
    {D3DFMT_R8G8B8, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_A8R8G8B8, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, 0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_X1R5G5B5, 0x40, 0, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, 0x41, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_A4R4G4B4, 0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DFMT_R3G3B2, 0x40, 0, 8, 0xE0, 0x1C, 0x3, 0},
    {D3DFMT_A8, 0x2, 0, 8, 0, 0, 0, 0xFF},
    {D3DFMT_A8R3G3B2, 0x41, 0, 16, 0xE0, 0x1C, 0x3, 0xFF00},
    {D3DFMT_X4R4G4B4, 0x40, 0, 16, 0xF00, 0xF0, 0xF, 0},
    {D3DFMT_A2B10G10R10, 0x41, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {D3DFMT_A8B8G8R8, 0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_X8B8G8R8, 0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_G16R16, 0x40, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_A2R10G10B10, 0x41, 0, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {D3DFMT_A8P8, 0x21, 0, 16, 0, 0, 0, 0xFF00},
    {D3DFMT_P8, 0x20, 0, 8, 0, 0, 0, 0},
    {D3DFMT_L8, 0x20000, 0, 8, 0xFF, 0, 0, 0},
    {D3DFMT_A8L8, 0x20001, 0, 16, 0xFF, 0, 0, 0xFF00},
    {D3DFMT_A4L4, 0x20001, 0, 8, 0xF, 0, 0, 0xF0},
    {D3DFMT_L16, 0x20000, 0, 16, 0xFFFF, 0, 0, 0},
    {D3DFMT_V8U8, 0x80000, 0, 16, 0xFF, 0xFF00, 0, 0},
    {D3DFMT_L6V5U5, 0x40000, 0, 16, 0x1F, 0x3E0, 0xFC00, 0},
    {D3DFMT_X8L8V8U8, 0x40000, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_Q8W8V8U8, 0x80000, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_V16U16, 0x80000, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_A2W10V10U10, 0x80001, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {D3DFMT_UYVY, FlagFourCC, MAKEFOURCC('U', 'Y', 'V', 'Y'), 0, 0, 0, 0, 0},
    {D3DFMT_R8G8_B8G8, FlagFourCC, MAKEFOURCC('R', 'G', 'B', 'G'), 0, 0, 0, 0, 0},
    {D3DFMT_YUY2, FlagFourCC, MAKEFOURCC('Y', 'U', 'Y', '2'), 0, 0, 0, 0, 0},
    {D3DFMT_G8R8_G8B8, FlagFourCC, MAKEFOURCC('G', 'R', 'G', 'B'), 0, 0, 0, 0, 0},
    {D3DFMT_DXT1, FlagFourCC, MAKEFOURCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0},
    {D3DFMT_DXT2, FlagFourCC, MAKEFOURCC('D', 'X', 'T', '2'), 0, 0, 0, 0, 0},
    {D3DFMT_DXT3, FlagFourCC, MAKEFOURCC('D', 'X', 'T', '3'), 0, 0, 0, 0, 0},
    {D3DFMT_DXT4, FlagFourCC, MAKEFOURCC('D', 'X', 'T', '4'), 0, 0, 0, 0, 0},
    {D3DFMT_DXT5, FlagFourCC, MAKEFOURCC('D', 'X', 'T', '5'), 0, 0, 0, 0, 0},
    {D3DFMT_D16_LOCKABLE, 0x400, 0, 16, 0, 0xFFFF, 0, 0},
    {D3DFMT_D32F_LOCKABLE, FlagFourCC, 82, 0, 0, 0, 0, 0},
    {D3DFMT_A16B16G16R16, FlagFourCC, 36, 0, 0, 0, 0, 0},
    {D3DFMT_Q16W16V16U16, FlagFourCC, 110, 0, 0, 0, 0, 0},
    {D3DFMT_R16F, FlagFourCC, 111, 0, 0, 0, 0, 0},
    {D3DFMT_G16R16F, FlagFourCC, 112, 0, 0, 0, 0, 0},
    {D3DFMT_A16B16G16R16F, FlagFourCC, 113, 0, 0, 0, 0, 0},
    {D3DFMT_R32F, FlagFourCC, 114, 0, 0, 0, 0, 0},
    {D3DFMT_G32R32F, FlagFourCC, 115, 0, 0, 0, 0, 0},
    {D3DFMT_A32B32G32R32F, FlagFourCC, 116, 0, 0, 0, 0, 0},
    {D3DFMT_CxV8U8, FlagFourCC, 117, 0, 0, 0, 0, 0},
};

bool Matches(const DdsFormatEntry& entry, const DdsPixelFormat& pixelFormat, DWORD flags) {
  if (flags != entry.flags) return false;
  if ((flags & FlagFourCC) && pixelFormat.fourCC != entry.fourCC) return false;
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
  const DWORD flags = (pixelFormat.flags & FlagFourCC) ? FlagFourCC : pixelFormat.flags;
  for (const DdsFormatEntry& entry : DdsFormatTable) {
    if (Matches(entry, pixelFormat, flags)) return entry.format;
  }
  return LuminanceByBitCount(pixelFormat);
}
