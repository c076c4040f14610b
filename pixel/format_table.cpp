#include "pixel/format_table.h"

#include <array>

namespace {

using enum PixelFormatKind;

// Fields: format, kind, bits per pixel, other, alpha, red, green, blue bits,
// texture target.
// clang-format off
constexpr std::array<PixelFormatInfo, 57> kFormatTable = {{
    {D3DFMT_R8G8B8,           Rgb,          24,  0, 0,  8,  8,  8,  0},
    {D3DFMT_A8R8G8B8,         Rgb,          32,  0, 8,  8,  8,  8,  1},
    {D3DFMT_X8R8G8B8,         Rgb,          32,  0, 0,  8,  8,  8,  1},
    {D3DFMT_R5G6B5,           Rgb,          16,  0, 0,  5,  6,  5,  1},
    {D3DFMT_X1R5G5B5,         Rgb,          16,  0, 0,  5,  5,  5,  1},
    {D3DFMT_A8P8,             Palette,      16,  0, 8,  8,  8,  8,  1},
    {D3DFMT_P8,               Palette,       8,  0, 8,  8,  8,  8,  1},
    {D3DFMT_A1R5G5B5,         Rgb,          16,  0, 1,  5,  5,  5,  1},
    {D3DFMT_A4R4G4B4,         Rgb,          16,  0, 4,  4,  4,  4,  1},
    {D3DFMT_R3G3B2,           Rgb,           8,  0, 0,  3,  3,  2,  1},
    {D3DFMT_A8,               Rgb,           8,  0, 8,  0,  0,  0,  1},
    {D3DFMT_A8R3G3B2,         Rgb,          16,  0, 8,  3,  3,  2,  1},
    {D3DFMT_X4R4G4B4,         Rgb,          16,  0, 0,  4,  4,  4,  1},
    {D3DFMT_A2B10G10R10,      Rgb,          32,  0, 2, 10, 10, 10,  1},
    {D3DFMT_A8B8G8R8,         Rgb,          32,  0, 8,  8,  8,  8,  1},
    {D3DFMT_X8B8G8R8,         Rgb,          32,  0, 0,  8,  8,  8,  1},
    {D3DFMT_G16R16,           Rgb,          32,  0, 0, 16, 16,  0,  1},
    {D3DFMT_A2R10G10B10,      Rgb,          32,  0, 2, 10, 10, 10,  1},
    {D3DFMT_A16B16G16R16,     Rgb,          64,  0, 16, 16, 16, 16, 1},
    {D3DFMT_L8,               Luminance,     8,  0, 0,  8,  8,  8,  1},
    {D3DFMT_A8L8,             Luminance,    16,  0, 8,  8,  8,  8,  1},
    {D3DFMT_A4L4,             Luminance,     8,  0, 4,  4,  4,  4,  1},
    {D3DFMT_L16,              Luminance,    16,  0, 0, 16, 16, 16,  1},
    {D3DFMT_V8U8,             Signed,       16,  0, 0,  0,  8,  8,  1},
    {D3DFMT_L6V5U5,           Signed,       16,  6, 0,  0,  5,  5,  1},
    {D3DFMT_X8L8V8U8,         Signed,       32,  8, 0,  0,  8,  8,  1},
    {D3DFMT_Q8W8V8U8,         Signed,       32,  0, 8,  8,  8,  8,  1},
    {D3DFMT_V16U16,           Signed,       32,  0, 0,  0, 16, 16,  1},
    {D3DFMT_A2W10V10U10,      Signed,       32,  2, 0, 10, 10, 10,  1},
    {D3DFMT_Q16W16V16U16,     Signed,       64,  0, 16, 16, 16, 16, 1},
    {D3DFMT_CxV8U8,           Signed,       16,  8, 0,  0,  8,  8,  0},
    {D3DFMT_UYVY,             Rgb,          16,  0, 0,  8,  8,  8,  0},
    {D3DFMT_R8G8_B8G8,        Rgb,          16,  0, 0,  8,  8,  8,  0},
    {D3DFMT_YUY2,             Rgb,          16,  0, 0,  8,  8,  8,  0},
    {D3DFMT_G8R8_G8B8,        Rgb,          16,  0, 0,  8,  8,  8,  0},
    {D3DFMT_DXT1,             Rgb,          16,  0, 1,  5,  6,  5,  0},
    {D3DFMT_DXT2,             Rgb,          16,  0, 4,  5,  6,  5,  0},
    {D3DFMT_DXT3,             Rgb,          16,  0, 4,  5,  6,  5,  0},
    {D3DFMT_DXT4,             Rgb,          16,  0, 8,  5,  6,  5,  0},
    {D3DFMT_DXT5,             Rgb,          16,  0, 8,  5,  6,  5,  0},
    {D3DFMT_D16_LOCKABLE,     DepthStencil, 16,  1, 0,  0,  0, 16,  1},
    {D3DFMT_D32F_LOCKABLE,    DepthStencil, 32,  1, 0,  0,  0, 32,  0},
    {D3DFMT_D32,              DepthStencil, 32,  0, 0,  0,  0, 32,  1},
    {D3DFMT_D15S1,            DepthStencil, 16,  0, 0,  0,  1, 15,  1},
    {D3DFMT_D24S8,            DepthStencil, 32,  0, 0,  0,  8, 24,  1},
    {D3DFMT_D16,              DepthStencil, 16,  0, 0,  0,  0, 16,  1},
    {D3DFMT_D24X8,            DepthStencil, 32,  0, 0,  0,  0, 24,  1},
    {D3DFMT_D24X4S4,          DepthStencil, 32,  0, 0,  0,  4, 24,  1},
    {D3DFMT_D24FS8,           DepthStencil, 32,  0, 0,  0,  8, 24,  0},
    {D3DFMT_R16F,             Rgb,          16,  0, 0, 16,  0,  0,  0},
    {D3DFMT_G16R16F,          Rgb,          32,  0, 0, 16, 16,  0,  0},
    {D3DFMT_A16B16G16R16F,    Rgb,          64,  0, 16, 16, 16, 16, 0},
    {D3DFMT_R32F,             Rgb,          32,  0, 0, 32,  0,  0,  0},
    {D3DFMT_G32R32F,          Rgb,          64,  0, 0, 32, 32,  0,  0},
    {D3DFMT_A32B32G32R32F,    Rgb,         128,  0, 32, 32, 32, 32, 0},
    {PrivateA16L16,           Luminance,    32,  0, 16, 16, 16, 16, 0},
    {PrivateR16G16B16,        Rgb,          48,  0, 0, 16, 16, 16,  0},
}};
// clang-format on

constexpr PixelFormatInfo kFallback = {D3DFMT_UNKNOWN, Rgb, 32, 0, 8, 8, 8, 8, 0};

}  // namespace

std::span<const PixelFormatInfo> FormatTable() {
  return kFormatTable;
}

const PixelFormatInfo& FallbackFormatInfo() {
  return kFallback;
}

const PixelFormatInfo& LookupPixelFormat(DWORD format) {
  for (const PixelFormatInfo& entry : kFormatTable) {
    if (entry.format == format) return entry;
  }
  return kFallback;
}

D3DFORMAT PublicFormatOf(D3DFORMAT format) {
  if (format == PrivateA16L16) return D3DFMT_A8L8;
  if (format == PrivateR16G16B16) return D3DFMT_R8G8B8;
  return format;
}
