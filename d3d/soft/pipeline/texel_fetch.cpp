#include "d3d/soft/pipeline/texel_fetch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d/dxt_palette.h"
#include "d3d/format_descriptor.h"
#include "d3d/half_float.h"

namespace d3dsoft {

namespace {

template <typename T>
T Load(const std::uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

template <typename T>
const std::uint8_t* At(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x,
                       std::uint32_t y) {
  return bits + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * sizeof(T);
}

// Channel of `bits` width at `shift`, as an unsigned normalised value
// (multiplied by the single-precision reciprocal of 2^bits - 1).
float Unorm(std::uint32_t value, int shift, int bits) {
  const std::uint32_t max = (1u << bits) - 1;
  return static_cast<float>((value >> shift) & max) * (1.0f / static_cast<float>(max));
}

// Signed normalised channel; the most negative value reads as -1 as well.
float Snorm(std::uint32_t value, int shift, int bits) {
  const std::uint32_t raw = (value >> shift) & ((1u << bits) - 1);
  const std::int32_t extended = static_cast<std::int32_t>(raw << (32 - bits)) >> (32 - bits);
  const float max = static_cast<float>((1 << (bits - 1)) - 1);
  return std::max(static_cast<float>(extended) / max, -1.0f);
}

void Set(float out[4], float r, float g, float b, float a) {
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = a;
}

// A field of a packed format as an unsigned normalised value; `absent` when
// the format lacks it.
float Field(std::uint32_t value, FormatField field, float absent) {
  return field.bits ? Unorm(value, field.shift, field.bits) : absent;
}

// Packed formats, laid out as the format table says. A missing alpha reads
// as 1, a missing colour as AbsentColor: 0, or 1 for the formats with fewer
// than three colour channels.
template <typename T, D3DFORMAT Format, int AbsentColor = 0>
void FetchPacked(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                 float out[4]) {
  constexpr FormatFields f = FieldsOf(Format);
  const std::uint32_t v = Load<T>(At<T>(bits, pitch, x, y));
  constexpr auto absent = static_cast<float>(AbsentColor);
  Set(out, Field(v, f.red, absent), Field(v, f.green, absent), Field(v, f.blue, absent),
      Field(v, f.alpha, 1.0f));
}

template <typename T, int Bits, int AlphaBits>
void FetchLuminance(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                    float out[4]) {
  const std::uint32_t v = Load<T>(At<T>(bits, pitch, x, y));
  const float l = Unorm(v, 0, Bits);
  Set(out, l, l, l, AlphaBits ? Unorm(v, Bits, AlphaBits) : 1.0f);
}

void FetchA8(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
             float out[4]) {
  Set(out, 0.0f, 0.0f, 0.0f, Unorm(*At<std::uint8_t>(bits, pitch, x, y), 0, 8));
}

void FetchR8G8B8(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                 float out[4]) {
  const std::uint8_t* p = bits + static_cast<std::size_t>(y) * pitch + std::size_t{x} * 3;
  Set(out, Unorm(p[2], 0, 8), Unorm(p[1], 0, 8), Unorm(p[0], 0, 8), 1.0f);
}

void FetchA16B16G16R16(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x,
                       std::uint32_t y, float out[4]) {
  const std::uint64_t v = Load<std::uint64_t>(At<std::uint64_t>(bits, pitch, x, y));
  for (int k = 0; k < 4; ++k) out[k] = Unorm(static_cast<std::uint32_t>(v >> (16 * k)), 0, 16);
}

// Signed (bump-map) formats: channels u, v, w, q map to r, g, b, a.
template <typename T, int Bits, int Channels>
void FetchSigned(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                 float out[4]) {
  const std::uint64_t v = Load<T>(At<T>(bits, pitch, x, y));
  Set(out, 1.0f, 1.0f, 1.0f, 1.0f);
  for (int k = 0; k < Channels; ++k) {
    out[k] = Snorm(static_cast<std::uint32_t>(v >> (Bits * k)), 0, Bits);
  }
}

void FetchL6V5U5(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                 float out[4]) {
  const std::uint32_t v = Load<std::uint16_t>(At<std::uint16_t>(bits, pitch, x, y));
  Set(out, Snorm(v, 0, 5), Snorm(v, 5, 5), Unorm(v, 10, 6), 1.0f);
}

void FetchX8L8V8U8(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                   float out[4]) {
  const std::uint32_t v = Load<std::uint32_t>(At<std::uint32_t>(bits, pitch, x, y));
  Set(out, Snorm(v, 0, 8), Snorm(v, 8, 8), Unorm(v, 16, 8), 1.0f);
}

void FetchA2W10V10U10(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x,
                      std::uint32_t y, float out[4]) {
  const std::uint32_t v = Load<std::uint32_t>(At<std::uint32_t>(bits, pitch, x, y));
  Set(out, Snorm(v, 0, 10), Snorm(v, 10, 10), Snorm(v, 20, 10), Unorm(v, 30, 2));
}

void FetchCxV8U8(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                 float out[4]) {
  const std::uint32_t v = Load<std::uint16_t>(At<std::uint16_t>(bits, pitch, x, y));
  const float u = Snorm(v, 0, 8);
  const float w = Snorm(v, 8, 8);
  Set(out, u, w, std::sqrt(std::max(0.0f, 1.0f - u * u - w * w)), 1.0f);
}

template <int Channels, bool Half>
void FetchFloat(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                float out[4]) {
  constexpr std::size_t kTexelBytes = Channels * (Half ? 2 : 4);
  const std::uint8_t* p = bits + static_cast<std::size_t>(y) * pitch + x * kTexelBytes;
  Set(out, 1.0f, 1.0f, 1.0f, 1.0f);
  for (int k = 0; k < Channels; ++k) {
    out[k] = Half ? HalfToFloat(Load<std::uint16_t>(p + 2 * k)) : Load<float>(p + 4 * k);
  }
}

// YUV pairs: two texels share four bytes. Conversion with the BT.601 video
// range, as the display hardware does.
template <int Y0, int Y1, int U, int V>
void FetchYuv(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
              float out[4]) {
  const std::uint8_t* p = bits + static_cast<std::size_t>(y) * pitch + std::size_t{x / 2} * 4;
  const float luma = (static_cast<float>(p[(x & 1) ? Y1 : Y0]) - 16.0f) * (1.0f / 219.0f);
  const float cb = (static_cast<float>(p[U]) - 128.0f) * (1.0f / 224.0f);
  const float cr = (static_cast<float>(p[V]) - 128.0f) * (1.0f / 224.0f);
  const auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  Set(out, clamp(luma + 1.402f * cr), clamp(luma - 0.344136f * cb - 0.714136f * cr),
      clamp(luma + 1.772f * cb), 1.0f);
}

// R8G8_B8G8 and G8R8_G8B8: each texel has its own green, red and blue are shared.
template <int G0, int G1, int R, int B>
void FetchGreenPair(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                    float out[4]) {
  const std::uint8_t* p = bits + static_cast<std::size_t>(y) * pitch + std::size_t{x / 2} * 4;
  Set(out, Unorm(p[R], 0, 8), Unorm(p[(x & 1) ? G1 : G0], 0, 8), Unorm(p[B], 0, 8), 1.0f);
}

// DXT blocks: 4 x 4 texels; `pitch` counts one row of blocks.
const std::uint8_t* Block(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x,
                          std::uint32_t y, int blockBytes) {
  return bits + static_cast<std::size_t>(y / 4) * pitch + std::size_t{x / 4} * blockBytes;
}

// Row-major position of texel (x, y) in its block.
int TexelInBlock(std::uint32_t x, std::uint32_t y) {
  return static_cast<int>((y & 3) * 4 + (x & 3));
}

// Colour of the texel from a DXT colour block; only DXT1 blocks have the
// three-colour mode.
void FetchBlockColor(const std::uint8_t* block, int texel, bool allowThreeColors, float out[4]) {
  const DxtColor c = DxtColorEntry(DxtWord(block), DxtWord(block + 2), DxtColorIndex(block, texel),
                                   allowThreeColors);
  Set(out, c.r, c.g, c.b, c.a);
}

void FetchDxt1(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
               float out[4]) {
  FetchBlockColor(Block(bits, pitch, x, y, 8), TexelInBlock(x, y), true, out);
}

void FetchDxt23(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                float out[4]) {
  const std::uint8_t* block = Block(bits, pitch, x, y, 16);
  FetchBlockColor(block + 8, TexelInBlock(x, y), false, out);
  out[3] = DxtExplicitAlpha(block, TexelInBlock(x, y));
}

void FetchDxt45(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                float out[4]) {
  const std::uint8_t* block = Block(bits, pitch, x, y, 16);
  FetchBlockColor(block + 8, TexelInBlock(x, y), false, out);
  out[3] = DxtAlphaEntry(block[0], block[1], DxtAlphaIndex(block, TexelInBlock(x, y)));
}

struct FormatFetch {
  D3DFORMAT format;
  TexelFetch fetch;
};

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;

constexpr FormatFetch kFetches[] = {
    {D3DFMT_A8R8G8B8, FetchPacked<U32, D3DFMT_A8R8G8B8>},
    {D3DFMT_X8R8G8B8, FetchPacked<U32, D3DFMT_X8R8G8B8>},
    {D3DFMT_A8B8G8R8, FetchPacked<U32, D3DFMT_A8B8G8R8>},
    {D3DFMT_X8B8G8R8, FetchPacked<U32, D3DFMT_X8B8G8R8>},
    {D3DFMT_R8G8B8, FetchR8G8B8},
    {D3DFMT_R5G6B5, FetchPacked<U16, D3DFMT_R5G6B5>},
    {D3DFMT_X1R5G5B5, FetchPacked<U16, D3DFMT_X1R5G5B5>},
    {D3DFMT_A1R5G5B5, FetchPacked<U16, D3DFMT_A1R5G5B5>},
    {D3DFMT_A4R4G4B4, FetchPacked<U16, D3DFMT_A4R4G4B4>},
    {D3DFMT_X4R4G4B4, FetchPacked<U16, D3DFMT_X4R4G4B4>},
    {D3DFMT_R3G3B2, FetchPacked<U8, D3DFMT_R3G3B2>},
    {D3DFMT_A8R3G3B2, FetchPacked<U16, D3DFMT_A8R3G3B2>},
    {D3DFMT_A2B10G10R10, FetchPacked<U32, D3DFMT_A2B10G10R10>},
    {D3DFMT_A2R10G10B10, FetchPacked<U32, D3DFMT_A2R10G10B10>},
    {D3DFMT_G16R16, FetchPacked<U32, D3DFMT_G16R16, 1>},
    {D3DFMT_A16B16G16R16, FetchA16B16G16R16},
    {D3DFMT_A8, FetchA8},
    {D3DFMT_L8, FetchLuminance<U8, 8, 0>},
    {D3DFMT_A8L8, FetchLuminance<U16, 8, 8>},
    {D3DFMT_A4L4, FetchLuminance<U8, 4, 4>},
    {D3DFMT_L16, FetchLuminance<U16, 16, 0>},
    {D3DFMT_V8U8, FetchSigned<U16, 8, 2>},
    {D3DFMT_Q8W8V8U8, FetchSigned<U32, 8, 4>},
    {D3DFMT_V16U16, FetchSigned<U32, 16, 2>},
    {D3DFMT_Q16W16V16U16, FetchSigned<U64, 16, 4>},
    {D3DFMT_L6V5U5, FetchL6V5U5},
    {D3DFMT_X8L8V8U8, FetchX8L8V8U8},
    {D3DFMT_A2W10V10U10, FetchA2W10V10U10},
    {D3DFMT_CxV8U8, FetchCxV8U8},
    {D3DFMT_R16F, FetchFloat<1, true>},
    {D3DFMT_G16R16F, FetchFloat<2, true>},
    {D3DFMT_A16B16G16R16F, FetchFloat<4, true>},
    {D3DFMT_R32F, FetchFloat<1, false>},
    {D3DFMT_G32R32F, FetchFloat<2, false>},
    {D3DFMT_A32B32G32R32F, FetchFloat<4, false>},
    {D3DFMT_UYVY, FetchYuv<1, 3, 0, 2>},
    {D3DFMT_YUY2, FetchYuv<0, 2, 1, 3>},
    {D3DFMT_R8G8_B8G8, FetchGreenPair<1, 3, 0, 2>},
    {D3DFMT_G8R8_G8B8, FetchGreenPair<0, 2, 1, 3>},
    {D3DFMT_DXT1, FetchDxt1},
    {D3DFMT_DXT2, FetchDxt23},
    {D3DFMT_DXT3, FetchDxt23},
    {D3DFMT_DXT4, FetchDxt45},
    {D3DFMT_DXT5, FetchDxt45},
};

}  // namespace

TexelFetch FindTexelFetch(D3DFORMAT format) {
  for (const FormatFetch& entry : kFetches) {
    if (entry.format == format) return entry.fetch;
  }
  return nullptr;
}

}  // namespace d3dsoft
