// The pixel formats, described once: per format its code and name, its
// channel widths, how the runtime stores it (one texel, a pair, a 4 x 4
// block), what the runtime accepts it for, the bit fields of the packed
// colour formats and the DDS pixel-format row that names it in a file.
// The runtime (layout, support, texel fetch, the profile's format names), the
// pixel codecs, the DDS reader and the tools all read this table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "d3d/d3d9_types.h"

// What the channel widths describe (see FormatChannelBits).
enum class FormatKind : std::uint8_t { Rgb, Palette, Luminance, Signed, DepthStencil };

// Channel widths: other, alpha, red, green and blue. Signed formats keep Q, W,
// V, U there; luminance and palette formats record luminance (or the palette
// entries' width) in red, green and blue; depth formats keep stencil in green
// and depth in blue. "other" is the luminance of D3DFMT_L6V5U5,
// D3DFMT_X8L8V8U8 and D3DFMT_CxV8U8, the alpha of D3DFMT_A2W10V10U10, and 1
// for the two lockable depth formats. bitsPerPixel is 16 for the block and
// pair formats, and 0 for a code that names no pixel format.
struct FormatChannelBits {
  std::uint16_t bitsPerPixel = 0;
  std::uint8_t other = 0;
  std::uint8_t alpha = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// How texels lie in memory.
enum class FormatShape : std::uint8_t {
  None,       // the runtime cannot store it
  Texel,      // one texel after another, bitsPerPixel / 8 bytes each
  YuvPair,    // two texels share 4 bytes: a luma each, the chroma shared
  GreenPair,  // two texels share 4 bytes: a green each, red and blue shared
  Block8,     // 4 x 4 texels in 8 bytes (DXT1)
  Block16,    // 4 x 4 texels in 16 bytes (DXT2 to DXT5)
};

// What the runtime accepts a format for (bits of FormatDescriptor::uses).
enum FormatUse : std::uint8_t {
  UseTexture = 1,       // textures, cube and volume textures, plain surfaces
  UseRenderTarget = 2,  // render targets and the back buffer
  UseDepthStencil = 4,  // depth-stencil surfaces
  UseVideoSurface = 8,  // offscreen plain surfaces only
};

// Where each channel starts, counted from the least significant bit of the
// little-endian pixel; its width is the channel bits. The channels are named
// as in FormatChannelBits: signed formats keep U in blue, V in green, W in
// red and Q in alpha; luminance lies in red (green and blue name the same
// field). Floating-point channels start at whole bytes (a 16-bit width is a
// half float, 32 a float). In the pair formats the positions count over the
// pair's 4 bytes: the per-texel channel (luma, or green) lies at its shift
// for the first texel and 16 bits above for the second, and YUV pairs keep
// the blue-difference chroma U in blue and the red-difference V in red.
// D3DFMT_CxV8U8's "other" is worked out from U and V, not stored.
struct FormatShifts {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0, other = 0;
};

// A bit field of a packed pixel; bits 0 when the format lacks the channel.
struct FormatField {
  std::uint8_t shift = 0;
  std::uint8_t bits = 0;
};

struct FormatFields {
  FormatField red, green, blue, alpha, other;
};

// The DDS header's pixel-format block that names the format; flags 0 when a
// DDS file cannot hold it.
constexpr DWORD DdsFourCC = 0x4;  // the four-character code field holds the format
struct DdsFormatRow {
  DWORD flags = 0;
  DWORD fourCC = 0;
  DWORD bitCount = 0;
  DWORD redMask = 0;
  DWORD greenMask = 0;
  DWORD blueMask = 0;
  DWORD alphaMask = 0;
};

struct FormatDescriptor {
  D3DFORMAT format;
  const char* name;  // "D3DFMT_A8R8G8B8"
  FormatKind kind;
  FormatChannelBits bits;
  bool matchTarget;  // the pixel format chooser may pick it as the closest match
  FormatShape shape;
  std::uint8_t uses;    // FormatUse bits
  FormatShifts shifts;  // every format with stored channels but palette, depth and DXT
  DdsFormatRow dds;
};

// Rows with channel widths come in the order that decides ties between equal
// matches when a format is chosen; the names-only codes (vertex and index
// data) follow.
namespace format_rows {

using enum FormatKind;
using enum FormatShape;

// Each row: code, name, kind, {bits per pixel, other, alpha, red, green,
// blue}, match target, shape, uses, then the shifts {red, green, blue,
// alpha, other} and the DDS row {flags, four-character code, bit count, red, green,
// blue and alpha masks}.
// clang-format off
inline constexpr FormatDescriptor Rows[] = {
    {D3DFMT_R8G8B8, "D3DFMT_R8G8B8", Rgb, {24, 0, 0, 8, 8, 8}, false, Texel, 0,
     {16, 8, 0, 0},
     {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}},
    {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8", Rgb, {32, 0, 8, 8, 8, 8}, true, Texel, UseTexture|UseRenderTarget,
     {16, 8, 0, 24},
     {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8", Rgb, {32, 0, 0, 8, 8, 8}, true, Texel, UseTexture|UseRenderTarget,
     {16, 8, 0, 0},
     {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}},
    {D3DFMT_R5G6B5, "D3DFMT_R5G6B5", Rgb, {16, 0, 0, 5, 6, 5}, true, Texel, UseTexture|UseRenderTarget,
     {11, 5, 0, 0},
     {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0}},
    {D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5", Rgb, {16, 0, 0, 5, 5, 5}, true, Texel, UseTexture|UseRenderTarget,
     {10, 5, 0, 0},
     {0x40, 0, 16, 0x7C00, 0x3E0, 0x1F, 0}},
    {D3DFMT_A8P8, "D3DFMT_A8P8", Palette, {16, 0, 8, 8, 8, 8}, true, Texel, 0,
     {},
     {0x21, 0, 16, 0, 0, 0, 0xFF00}},
    {D3DFMT_P8, "D3DFMT_P8", Palette, {8, 0, 8, 8, 8, 8}, true, Texel, 0,
     {},
     {0x20, 0, 8, 0, 0, 0, 0}},
    {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5", Rgb, {16, 0, 1, 5, 5, 5}, true, Texel, UseTexture|UseRenderTarget,
     {10, 5, 0, 15},
     {0x41, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000}},
    {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4", Rgb, {16, 0, 4, 4, 4, 4}, true, Texel, UseTexture,
     {8, 4, 0, 12},
     {0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000}},
    {D3DFMT_R3G3B2, "D3DFMT_R3G3B2", Rgb, {8, 0, 0, 3, 3, 2}, true, Texel, 0,
     {5, 2, 0, 0},
     {0x40, 0, 8, 0xE0, 0x1C, 0x3, 0}},
    {D3DFMT_A8, "D3DFMT_A8", Rgb, {8, 0, 8, 0, 0, 0}, true, Texel, UseTexture,
     {0, 0, 0, 0},
     {0x2, 0, 8, 0, 0, 0, 0xFF}},
    {D3DFMT_A8R3G3B2, "D3DFMT_A8R3G3B2", Rgb, {16, 0, 8, 3, 3, 2}, true, Texel, 0,
     {5, 2, 0, 8},
     {0x41, 0, 16, 0xE0, 0x1C, 0x3, 0xFF00}},
    {D3DFMT_X4R4G4B4, "D3DFMT_X4R4G4B4", Rgb, {16, 0, 0, 4, 4, 4}, true, Texel, UseTexture,
     {8, 4, 0, 0},
     {0x40, 0, 16, 0xF00, 0xF0, 0xF, 0}},
    {D3DFMT_A2B10G10R10, "D3DFMT_A2B10G10R10", Rgb, {32, 0, 2, 10, 10, 10}, true, Texel, UseTexture,
     {0, 10, 20, 30},
     {0x41, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}},
    {D3DFMT_A8B8G8R8, "D3DFMT_A8B8G8R8", Rgb, {32, 0, 8, 8, 8, 8}, true, Texel, UseTexture,
     {0, 8, 16, 24},
     {0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {D3DFMT_X8B8G8R8, "D3DFMT_X8B8G8R8", Rgb, {32, 0, 0, 8, 8, 8}, true, Texel, UseTexture,
     {0, 8, 16, 0},
     {0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0}},
    {D3DFMT_G16R16, "D3DFMT_G16R16", Rgb, {32, 0, 0, 16, 16, 0}, true, Texel, UseTexture,
     {0, 16, 0, 0},
     {0x40, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0}},
    {D3DFMT_A2R10G10B10, "D3DFMT_A2R10G10B10", Rgb, {32, 0, 2, 10, 10, 10}, true, Texel, UseTexture,
     {20, 10, 0, 30},
     {0x41, 0, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}},
    {D3DFMT_A16B16G16R16, "D3DFMT_A16B16G16R16", Rgb, {64, 0, 16, 16, 16, 16}, true, Texel, UseTexture,
     {0, 16, 32, 48},
     {DdsFourCC, 36, 0, 0, 0, 0, 0}},
    {D3DFMT_L8, "D3DFMT_L8", Luminance, {8, 0, 0, 8, 8, 8}, true, Texel, UseTexture,
     {},
     {0x20000, 0, 8, 0xFF, 0, 0, 0}},
    {D3DFMT_A8L8, "D3DFMT_A8L8", Luminance, {16, 0, 8, 8, 8, 8}, true, Texel, UseTexture,
     {0, 0, 0, 8},
     {0x20001, 0, 16, 0xFF, 0, 0, 0xFF00}},
    {D3DFMT_A4L4, "D3DFMT_A4L4", Luminance, {8, 0, 4, 4, 4, 4}, true, Texel, UseTexture,
     {0, 0, 0, 4},
     {0x20001, 0, 8, 0xF, 0, 0, 0xF0}},
    {D3DFMT_L16, "D3DFMT_L16", Luminance, {16, 0, 0, 16, 16, 16}, true, Texel, UseTexture,
     {},
     {0x20000, 0, 16, 0xFFFF, 0, 0, 0}},
    {D3DFMT_V8U8, "D3DFMT_V8U8", Signed, {16, 0, 0, 0, 8, 8}, true, Texel, UseTexture,
     {0, 8, 0, 0},
     {0x80000, 0, 16, 0xFF, 0xFF00, 0, 0}},
    {D3DFMT_L6V5U5, "D3DFMT_L6V5U5", Signed, {16, 6, 0, 0, 5, 5}, true, Texel, UseTexture,
     {0, 5, 0, 0, 10},
     {0x40000, 0, 16, 0x1F, 0x3E0, 0xFC00, 0}},
    {D3DFMT_X8L8V8U8, "D3DFMT_X8L8V8U8", Signed, {32, 8, 0, 0, 8, 8}, true, Texel, UseTexture,
     {0, 8, 0, 0, 16},
     {0x40000, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0}},
    {D3DFMT_Q8W8V8U8, "D3DFMT_Q8W8V8U8", Signed, {32, 0, 8, 8, 8, 8}, true, Texel, UseTexture,
     {16, 8, 0, 24},
     {0x80000, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {D3DFMT_V16U16, "D3DFMT_V16U16", Signed, {32, 0, 0, 0, 16, 16}, true, Texel, UseTexture,
     {0, 16, 0, 0},
     {0x80000, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0}},
    {D3DFMT_A2W10V10U10, "D3DFMT_A2W10V10U10", Signed, {32, 2, 0, 10, 10, 10}, true, Texel, UseTexture,
     {20, 10, 0, 0, 30},
     {0x80001, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}},
    {D3DFMT_Q16W16V16U16, "D3DFMT_Q16W16V16U16", Signed, {64, 0, 16, 16, 16, 16}, true, Texel, UseTexture,
     {32, 16, 0, 48},
     {DdsFourCC, 110, 0, 0, 0, 0, 0}},
    {D3DFMT_CxV8U8, "D3DFMT_CxV8U8", Signed, {16, 8, 0, 0, 8, 8}, false, Texel, 0,
     {0, 8, 0, 0},
     {DdsFourCC, 117, 0, 0, 0, 0, 0}},
    {D3DFMT_UYVY, "D3DFMT_UYVY", Rgb, {16, 0, 0, 8, 8, 8}, false, YuvPair, UseVideoSurface,
     {16, 8, 0, 0},
     {DdsFourCC, MAKEFOURCC('U', 'Y', 'V', 'Y'), 0, 0, 0, 0, 0}},
    {D3DFMT_R8G8_B8G8, "D3DFMT_R8G8_B8G8", Rgb, {16, 0, 0, 8, 8, 8}, false, GreenPair, 0,
     {8, 0, 24, 0},
     {DdsFourCC, MAKEFOURCC('R', 'G', 'B', 'G'), 0, 0, 0, 0, 0}},
    {D3DFMT_YUY2, "D3DFMT_YUY2", Rgb, {16, 0, 0, 8, 8, 8}, false, YuvPair, UseVideoSurface,
     {24, 0, 8, 0},
     {DdsFourCC, MAKEFOURCC('Y', 'U', 'Y', '2'), 0, 0, 0, 0, 0}},
    {D3DFMT_G8R8_G8B8, "D3DFMT_G8R8_G8B8", Rgb, {16, 0, 0, 8, 8, 8}, false, GreenPair, 0,
     {0, 8, 16, 0},
     {DdsFourCC, MAKEFOURCC('G', 'R', 'G', 'B'), 0, 0, 0, 0, 0}},
    {D3DFMT_DXT1, "D3DFMT_DXT1", Rgb, {16, 0, 1, 5, 6, 5}, false, Block8, UseTexture,
     {},
     {DdsFourCC, MAKEFOURCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0}},
    {D3DFMT_DXT2, "D3DFMT_DXT2", Rgb, {16, 0, 4, 5, 6, 5}, false, Block16, UseTexture,
     {},
     {DdsFourCC, MAKEFOURCC('D', 'X', 'T', '2'), 0, 0, 0, 0, 0}},
    {D3DFMT_DXT3, "D3DFMT_DXT3", Rgb, {16, 0, 4, 5, 6, 5}, false, Block16, UseTexture,
     {},
     {DdsFourCC, MAKEFOURCC('D', 'X', 'T', '3'), 0, 0, 0, 0, 0}},
    {D3DFMT_DXT4, "D3DFMT_DXT4", Rgb, {16, 0, 8, 5, 6, 5}, false, Block16, UseTexture,
     {},
     {DdsFourCC, MAKEFOURCC('D', 'X', 'T', '4'), 0, 0, 0, 0, 0}},
    {D3DFMT_DXT5, "D3DFMT_DXT5", Rgb, {16, 0, 8, 5, 6, 5}, false, Block16, UseTexture,
     {},
     {DdsFourCC, MAKEFOURCC('D', 'X', 'T', '5'), 0, 0, 0, 0, 0}},
    {D3DFMT_D16_LOCKABLE, "D3DFMT_D16_LOCKABLE", DepthStencil, {16, 1, 0, 0, 0, 16}, true, Texel, UseDepthStencil,
     {},
     {0x400, 0, 16, 0, 0xFFFF, 0, 0}},
    {D3DFMT_D32F_LOCKABLE, "D3DFMT_D32F_LOCKABLE", DepthStencil, {32, 1, 0, 0, 0, 32}, false, Texel, UseDepthStencil,
     {},
     {DdsFourCC, 82, 0, 0, 0, 0, 0}},
    {D3DFMT_D32, "D3DFMT_D32", DepthStencil, {32, 0, 0, 0, 0, 32}, true, Texel, 0,
     {},
     {}},
    {D3DFMT_D15S1, "D3DFMT_D15S1", DepthStencil, {16, 0, 0, 0, 1, 15}, true, Texel, 0,
     {},
     {}},
    {D3DFMT_D24S8, "D3DFMT_D24S8", DepthStencil, {32, 0, 0, 0, 8, 24}, true, Texel, UseDepthStencil,
     {},
     {}},
    {D3DFMT_D16, "D3DFMT_D16", DepthStencil, {16, 0, 0, 0, 0, 16}, true, Texel, UseDepthStencil,
     {},
     {}},
    {D3DFMT_D24X8, "D3DFMT_D24X8", DepthStencil, {32, 0, 0, 0, 0, 24}, true, Texel, UseDepthStencil,
     {},
     {}},
    {D3DFMT_D24X4S4, "D3DFMT_D24X4S4", DepthStencil, {32, 0, 0, 0, 4, 24}, true, Texel, 0,
     {},
     {}},
    {D3DFMT_D24FS8, "D3DFMT_D24FS8", DepthStencil, {32, 0, 0, 0, 8, 24}, false, Texel, 0,
     {},
     {}},
    {D3DFMT_R16F, "D3DFMT_R16F", Rgb, {16, 0, 0, 16, 0, 0}, false, Texel, UseTexture,
     {0, 0, 0, 0},
     {DdsFourCC, 111, 0, 0, 0, 0, 0}},
    {D3DFMT_G16R16F, "D3DFMT_G16R16F", Rgb, {32, 0, 0, 16, 16, 0}, false, Texel, UseTexture,
     {0, 16, 0, 0},
     {DdsFourCC, 112, 0, 0, 0, 0, 0}},
    {D3DFMT_A16B16G16R16F, "D3DFMT_A16B16G16R16F", Rgb, {64, 0, 16, 16, 16, 16}, false, Texel, UseTexture,
     {0, 16, 32, 48},
     {DdsFourCC, 113, 0, 0, 0, 0, 0}},
    {D3DFMT_R32F, "D3DFMT_R32F", Rgb, {32, 0, 0, 32, 0, 0}, false, Texel, UseTexture,
     {0, 0, 0, 0},
     {DdsFourCC, 114, 0, 0, 0, 0, 0}},
    {D3DFMT_G32R32F, "D3DFMT_G32R32F", Rgb, {64, 0, 0, 32, 32, 0}, false, Texel, UseTexture,
     {0, 32, 0, 0},
     {DdsFourCC, 115, 0, 0, 0, 0, 0}},
    {D3DFMT_A32B32G32R32F, "D3DFMT_A32B32G32R32F", Rgb, {128, 0, 32, 32, 32, 32}, false, Texel, UseTexture,
     {0, 32, 64, 96},
     {DdsFourCC, 116, 0, 0, 0, 0, 0}},
    {D3DFMT_VERTEXDATA, "D3DFMT_VERTEXDATA", Rgb, {}, false, None, 0, {}, {}},
    {D3DFMT_INDEX16, "D3DFMT_INDEX16", Rgb, {}, false, None, 0, {}, {}},
    {D3DFMT_INDEX32, "D3DFMT_INDEX32", Rgb, {}, false, None, 0, {}, {}},
    {D3DFMT_MULTI2_ARGB8, "D3DFMT_MULTI2_ARGB8", Rgb, {}, false, None, 0, {}, {}},
};
// clang-format on

}  // namespace format_rows

inline constexpr std::span<const FormatDescriptor> FormatDescriptors = format_rows::Rows;

// The row of a code; nullptr for a code the table does not hold.
constexpr const FormatDescriptor* FindFormatDescriptor(D3DFORMAT format) {
  for (const FormatDescriptor& row : FormatDescriptors) {
    if (row.format == format) return &row;
  }
  return nullptr;
}

// The bit fields of a format with stored channels, for the codecs' and the
// sampler's compile-time layouts.
constexpr FormatFields FieldsOf(D3DFORMAT format) {
  const FormatDescriptor* row = FindFormatDescriptor(format);
  if (row == nullptr) return {};
  return {{row->shifts.red, row->bits.red},
          {row->shifts.green, row->bits.green},
          {row->shifts.blue, row->bits.blue},
          {row->shifts.alpha, row->bits.alpha},
          {row->shifts.other, row->bits.other}};
}

// The distinct bit fields of a format, in the order red, green, blue, alpha
// (a luminance format names one field as red, green and blue).
struct FieldList {
  FormatField fields[4] = {};
  unsigned count = 0;
};

constexpr FieldList DistinctFieldsOf(D3DFORMAT format) {
  const FormatFields f = FieldsOf(format);
  FieldList list;
  for (const FormatField& field : {f.red, f.green, f.blue, f.alpha}) {
    bool listed = field.bits == 0;
    for (unsigned k = 0; k < list.count; ++k) {
      listed = listed || (list.fields[k].shift == field.shift && list.fields[k].bits == field.bits);
    }
    if (!listed) list.fields[list.count++] = field;
  }
  return list;
}

constexpr bool IsPairShape(FormatShape shape) {
  return shape == FormatShape::YuvPair || shape == FormatShape::GreenPair;
}

// The unit a format is stored in: texels across and down, and its bytes;
// bytes 0 when the runtime cannot store the format or the code is unknown.
struct FormatBlock {
  UINT width = 1;
  UINT height = 1;
  UINT bytes = 0;
};

FormatBlock StorageBlockOf(D3DFORMAT format);

// "D3DFMT_A8R8G8B8" and the like; "D3DFMT_UNKNOWN" for a code without a name.
const char* FormatName(D3DFORMAT format);

// A name with or without its "D3DFMT_" prefix; D3DFMT_UNKNOWN when no row has it.
D3DFORMAT FormatOfName(std::string_view name);
