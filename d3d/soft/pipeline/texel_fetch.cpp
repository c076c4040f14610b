#include "d3d/soft/pipeline/texel_fetch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d/dxt_palette.h"
#include "d3d/format_descriptor.h"
#include "d3d/half_float.h"

namespace d3dsoft {

namespace {

// `Bytes` little-endian bytes as an unsigned integer (3 for D3DFMT_R8G8B8).
template <std::size_t Bytes>
std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t value = 0;
  std::memcpy(&value, p, Bytes);
  return value;
}

template <typename T>
T LoadAs(const std::uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

template <D3DFORMAT Format>
constexpr std::size_t TexelBytes = FindFormatDescriptor(Format)->bits.bitsPerPixel / 8;

// The texel (x, y) of a format stored one texel after another.
template <D3DFORMAT Format>
const std::uint8_t* TexelAt(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x,
                            std::uint32_t y) {
  return bits + static_cast<std::size_t>(y) * pitch + std::size_t{x} * TexelBytes<Format>;
}

template <D3DFORMAT Format>
std::uint64_t LoadTexel(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x,
                        std::uint32_t y) {
  return Load<TexelBytes<Format>>(TexelAt<Format>(bits, pitch, x, y));
}

// A field as an unsigned normalised value (multiplied by the single-precision
// reciprocal of 2^bits - 1); `absent` when the format lacks it.
float Unorm(std::uint64_t value, FormatField field, float absent) {
  if (field.bits == 0) return absent;
  const std::uint32_t max = static_cast<std::uint32_t>((std::uint64_t{1} << field.bits) - 1);
  return static_cast<float>((value >> field.shift) & max) * (1.0f / static_cast<float>(max));
}

// A signed normalised field; the most negative value reads as -1 as well.
float Snorm(std::uint64_t value, FormatField field, float absent) {
  if (field.bits == 0) return absent;
  const unsigned unused = 32 - field.bits;
  const auto raw = static_cast<std::uint32_t>(value >> field.shift) << unused;
  const std::int32_t extended = static_cast<std::int32_t>(raw) >> unused;
  const float max = static_cast<float>((1 << (field.bits - 1)) - 1);
  return std::max(static_cast<float>(extended) / max, -1.0f);
}

void Set(float out[4], float r, float g, float b, float a) {
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = a;
}

// Unsigned packed formats, laid out as the format table says. A missing alpha
// reads as 1, a missing colour as AbsentColor: 0, or 1 for the formats with
// fewer than three colour channels.
template <D3DFORMAT Format, int AbsentColor = 0>
void FetchPacked(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                 float out[4]) {
  constexpr FormatFields f = FieldsOf(Format);
  const std::uint64_t v = LoadTexel<Format>(bits, pitch, x, y);
  constexpr auto absent = static_cast<float>(AbsentColor);
  Set(out, Unorm(v, f.red, absent), Unorm(v, f.green, absent), Unorm(v, f.blue, absent),
      Unorm(v, f.alpha, 1.0f));
}

template <D3DFORMAT Format>
void FetchLuminance(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                    float out[4]) {
  constexpr FormatFields f = FieldsOf(Format);
  const std::uint64_t v = LoadTexel<Format>(bits, pitch, x, y);
  const float l = Unorm(v, f.red, 0.0f);
  Set(out, l, l, l, Unorm(v, f.alpha, 1.0f));
}

// Signed (bump-map) formats: U, V, W and Q read into r, g, b and a, a missing
// one as 1. The unsigned field beside them is a luminance in the formats
// without W and reads into b; beside W it is an alpha and reads into a.
template <D3DFORMAT Format>
void FetchSigned(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                 float out[4]) {
  constexpr FormatFields f = FieldsOf(Format);
  const std::uint64_t v = LoadTexel<Format>(bits, pitch, x, y);
  const float other = Unorm(v, f.other, 1.0f);
  const float w = f.red.bits != 0 ? Snorm(v, f.red, 1.0f) : other;
  const float q = f.alpha.bits != 0 ? Snorm(v, f.alpha, 1.0f) : f.red.bits != 0 ? other : 1.0f;
  Set(out, Snorm(v, f.blue, 1.0f), Snorm(v, f.green, 1.0f), w, q);
}

// A unit normal stored as U and V; the third component is rebuilt.
void FetchCxV8U8(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                 float out[4]) {
  constexpr FormatFields f = FieldsOf(D3DFMT_CxV8U8);
  const std::uint64_t v = LoadTexel<D3DFMT_CxV8U8>(bits, pitch, x, y);
  const float u = Snorm(v, f.blue, 0.0f);
  const float w = Snorm(v, f.green, 0.0f);
  Set(out, u, w, std::sqrt(std::max(0.0f, 1.0f - u * u - w * w)), 1.0f);
}

// A float format's channel: a half or a float at the field's byte; 1 when
// the format lacks it.
float FloatChannel(const std::uint8_t* texel, FormatField field) {
  if (field.bits == 0) return 1.0f;
  const std::uint8_t* p = texel + field.shift / 8;
  return field.bits == 16 ? HalfToFloat(LoadAs<std::uint16_t>(p)) : LoadAs<float>(p);
}

template <D3DFORMAT Format>
void FetchFloat(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                float out[4]) {
  constexpr FormatFields f = FieldsOf(Format);
  const std::uint8_t* texel = TexelAt<Format>(bits, pitch, x, y);
  Set(out, FloatChannel(texel, f.red), FloatChannel(texel, f.green), FloatChannel(texel, f.blue),
      FloatChannel(texel, f.alpha));
}

// The 4 bytes of the pair that holds texel (x, y), and the field of the
// texel's own channel (luma, or green) in them.
std::uint32_t LoadPair(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x,
                       std::uint32_t y) {
  return LoadAs<std::uint32_t>(bits + static_cast<std::size_t>(y) * pitch + std::size_t{x / 2} * 4);
}

FormatField OwnField(FormatField first, std::uint32_t x) {
  return {static_cast<std::uint8_t>(first.shift + 16 * (x & 1)), first.bits};
}

std::uint32_t PairByte(std::uint32_t pair, FormatField field) {
  return (pair >> field.shift) & 0xFF;
}

// YUV pairs: two texels share four bytes. Conversion with the BT.601 video
// range, as the display hardware does.
template <D3DFORMAT Format>
void FetchYuv(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
              float out[4]) {
  constexpr FormatFields f = FieldsOf(Format);
  const std::uint32_t pair = LoadPair(bits, pitch, x, y);
  const float luma =
      (static_cast<float>(PairByte(pair, OwnField(f.green, x))) - 16.0f) * (1.0f / 219.0f);
  const float cb = (static_cast<float>(PairByte(pair, f.blue)) - 128.0f) * (1.0f / 224.0f);
  const float cr = (static_cast<float>(PairByte(pair, f.red)) - 128.0f) * (1.0f / 224.0f);
  const auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  Set(out, clamp(luma + 1.402f * cr), clamp(luma - 0.344136f * cb - 0.714136f * cr),
      clamp(luma + 1.772f * cb), 1.0f);
}

// R8G8_B8G8 and G8R8_G8B8: each texel has its own green, red and blue are shared.
template <D3DFORMAT Format>
void FetchGreenPair(const std::uint8_t* bits, std::uint32_t pitch, std::uint32_t x, std::uint32_t y,
                    float out[4]) {
  constexpr FormatFields f = FieldsOf(Format);
  const std::uint32_t pair = LoadPair(bits, pitch, x, y);
  Set(out, Unorm(pair, f.red, 0.0f), Unorm(pair, OwnField(f.green, x), 0.0f),
      Unorm(pair, f.blue, 0.0f), 1.0f);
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

constexpr FormatFetch kFetches[] = {
    {D3DFMT_A8R8G8B8, FetchPacked<D3DFMT_A8R8G8B8>},
    {D3DFMT_X8R8G8B8, FetchPacked<D3DFMT_X8R8G8B8>},
    {D3DFMT_A8B8G8R8, FetchPacked<D3DFMT_A8B8G8R8>},
    {D3DFMT_X8B8G8R8, FetchPacked<D3DFMT_X8B8G8R8>},
    {D3DFMT_R8G8B8, FetchPacked<D3DFMT_R8G8B8>},
    {D3DFMT_R5G6B5, FetchPacked<D3DFMT_R5G6B5>},
    {D3DFMT_X1R5G5B5, FetchPacked<D3DFMT_X1R5G5B5>},
    {D3DFMT_A1R5G5B5, FetchPacked<D3DFMT_A1R5G5B5>},
    {D3DFMT_A4R4G4B4, FetchPacked<D3DFMT_A4R4G4B4>},
    {D3DFMT_X4R4G4B4, FetchPacked<D3DFMT_X4R4G4B4>},
    {D3DFMT_R3G3B2, FetchPacked<D3DFMT_R3G3B2>},
    {D3DFMT_A8R3G3B2, FetchPacked<D3DFMT_A8R3G3B2>},
    {D3DFMT_A2B10G10R10, FetchPacked<D3DFMT_A2B10G10R10>},
    {D3DFMT_A2R10G10B10, FetchPacked<D3DFMT_A2R10G10B10>},
    {D3DFMT_G16R16, FetchPacked<D3DFMT_G16R16, 1>},
    {D3DFMT_A16B16G16R16, FetchPacked<D3DFMT_A16B16G16R16>},
    {D3DFMT_A8, FetchPacked<D3DFMT_A8>},
    {D3DFMT_L8, FetchLuminance<D3DFMT_L8>},
    {D3DFMT_A8L8, FetchLuminance<D3DFMT_A8L8>},
    {D3DFMT_A4L4, FetchLuminance<D3DFMT_A4L4>},
    {D3DFMT_L16, FetchLuminance<D3DFMT_L16>},
    {D3DFMT_V8U8, FetchSigned<D3DFMT_V8U8>},
    {D3DFMT_Q8W8V8U8, FetchSigned<D3DFMT_Q8W8V8U8>},
    {D3DFMT_V16U16, FetchSigned<D3DFMT_V16U16>},
    {D3DFMT_Q16W16V16U16, FetchSigned<D3DFMT_Q16W16V16U16>},
    {D3DFMT_L6V5U5, FetchSigned<D3DFMT_L6V5U5>},
    {D3DFMT_X8L8V8U8, FetchSigned<D3DFMT_X8L8V8U8>},
    {D3DFMT_A2W10V10U10, FetchSigned<D3DFMT_A2W10V10U10>},
    {D3DFMT_CxV8U8, FetchCxV8U8},
    {D3DFMT_R16F, FetchFloat<D3DFMT_R16F>},
    {D3DFMT_G16R16F, FetchFloat<D3DFMT_G16R16F>},
    {D3DFMT_A16B16G16R16F, FetchFloat<D3DFMT_A16B16G16R16F>},
    {D3DFMT_R32F, FetchFloat<D3DFMT_R32F>},
    {D3DFMT_G32R32F, FetchFloat<D3DFMT_G32R32F>},
    {D3DFMT_A32B32G32R32F, FetchFloat<D3DFMT_A32B32G32R32F>},
    {D3DFMT_UYVY, FetchYuv<D3DFMT_UYVY>},
    {D3DFMT_YUY2, FetchYuv<D3DFMT_YUY2>},
    {D3DFMT_R8G8_B8G8, FetchGreenPair<D3DFMT_R8G8_B8G8>},
    {D3DFMT_G8R8_G8B8, FetchGreenPair<D3DFMT_G8R8_G8B8>},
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
