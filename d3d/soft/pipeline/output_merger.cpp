#include "d3d/soft/pipeline/output_merger.h"

#include <algorithm>
#include <cstring>

#include "d3d/format_descriptor.h"
#include "d3d/soft/pipeline/compare_function.h"
#include "d3d/soft/pipeline/depth_test.h"
#include "d3d/soft/shading/ps_machine.h"

namespace d3dsoft {

namespace {

constexpr int kMaxSpan = kPsLanes;

// Bit layout of a render target pixel (r, g, b, a); a channel of width 0 is
// absent and reads as 1.
struct TargetLayout {
  int shift[4];
  int bits[4];
};

// A render target format's layout, as the format table gives it. An absent
// alpha lies at bit 24: in a 32-bit target that is its unused top byte, which
// is written as opaque; a 16-bit target has no such bits, so writing alpha
// alone changes nothing.
constexpr TargetLayout LayoutOf(D3DFORMAT format) {
  const FormatFields f = FieldsOf(format);
  const int alphaShift = f.alpha.bits != 0 ? f.alpha.shift : 24;
  return {{f.red.shift, f.green.shift, f.blue.shift, alphaShift},
          {f.red.bits, f.green.bits, f.blue.bits, f.alpha.bits}};
}

constexpr std::uint32_t Max(int bits) {
  return (1u << bits) - 1;
}

// Clamps to [0, 1]; NaN becomes 0.
float Saturate(float v) {
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// A saturated channel scaled to its maximum, rounded. The value is in
// [0, 255.5], so a signed conversion, which vectorises, gives the same.
std::uint32_t ToChannel(float scaled) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled + 0.5f));
}

std::uint32_t WriteBits(const TargetLayout& layout, DWORD mask) {
  std::uint32_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const int width = layout.bits[k] ? layout.bits[k] : (k == 3 ? 8 : 0);
    if (mask & (1u << k)) bits |= Max(width) << layout.shift[k];
  }
  return bits;
}

template <typename Pixel, TargetLayout L>
void Unpack(const Pixel* row, int count, float* const out[4]) {
  for (int k = 0; k < 4; ++k) {
    if (L.bits[k] == 0) {
      std::fill_n(out[k], count, 1.0f);
      continue;
    }
    const float scale = 1.0f / static_cast<float>(Max(L.bits[k]));
    for (int i = 0; i < count; ++i) {
      out[k][i] = static_cast<float>((row[i] >> L.shift[k]) & Max(L.bits[k])) * scale;
    }
  }
}

template <typename Pixel, TargetLayout L>
void Pack(Pixel* row, int count, const float* const color[4], const float* pass,
          std::uint32_t writeBits) {
  for (int i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      // An absent alpha channel of a 32-bit target is written as opaque.
      const int width = L.bits[k] ? L.bits[k] : (k == 3 && sizeof(Pixel) == 4 ? 8 : 0);
      if (width == 0) continue;
      const float scaled = (L.bits[k] ? color[k][i] : 1.0f) * static_cast<float>(Max(width));
      value |= ToChannel(scaled) << L.shift[k];
    }
    const std::uint32_t old = row[i];
    const std::uint32_t merged = (value & writeBits) | (old & ~writeBits);
    row[i] = static_cast<Pixel>(pass[i] != 0.0f ? merged : old);
  }
}

// Rows of constant factors.
struct ConstantRows {
  alignas(64) float zeros[kMaxSpan];
  alignas(64) float ones[kMaxSpan];
  ConstantRows() {
    std::fill_n(zeros, kMaxSpan, 0.0f);
    std::fill_n(ones, kMaxSpan, 1.0f);
  }
};
const ConstantRows kConstantRows;

void Invert(const float* row, int count, float* out) {
  for (int i = 0; i < count; ++i) out[i] = 1.0f - row[i];
}

// The factor row of each channel: a row of src or dst itself, a constant
// row, or one computed into `scratch`. Rows of src are pointed to, not
// copied: channels are blended in order with alpha last, and each blended
// value is written only after its own factors were read, so every channel
// still sees the source alpha it had.
void FactorRows(DWORD blend, const float* const src[4], const float* const dst[4], int count,
                float (*scratch)[kMaxSpan], const float* out[4]) {
  const auto all = [out](const float* row) { std::fill_n(out, 4, row); };
  switch (blend) {
    case D3DBLEND_ZERO:
      return all(kConstantRows.zeros);
    case D3DBLEND_SRCCOLOR:
      std::copy_n(src, 4, out);
      return;
    case D3DBLEND_DESTCOLOR:
      std::copy_n(dst, 4, out);
      return;
    case D3DBLEND_SRCALPHA:
      return all(src[3]);
    case D3DBLEND_DESTALPHA:
      return all(dst[3]);
    case D3DBLEND_INVSRCCOLOR:
    case D3DBLEND_INVDESTCOLOR:
      for (int k = 0; k < 4; ++k) {
        Invert(blend == D3DBLEND_INVSRCCOLOR ? src[k] : dst[k], count, scratch[k]);
        out[k] = scratch[k];
      }
      return;
    case D3DBLEND_INVSRCALPHA:
      Invert(src[3], count, scratch[0]);
      return all(scratch[0]);
    case D3DBLEND_INVDESTALPHA:
      Invert(dst[3], count, scratch[0]);
      return all(scratch[0]);
    case D3DBLEND_SRCALPHASAT:
      for (int i = 0; i < count; ++i) scratch[0][i] = std::min(src[3][i], 1.0f - dst[3][i]);
      std::fill_n(out, 3, scratch[0]);
      out[3] = kConstantRows.ones;
      return;
    default:
      return all(kConstantRows.ones);
  }
}

void Blend(const DrawState& state, float* const src[4], const float* const dst[4], int count) {
  // D3DBLEND_BOTHSRCALPHA and BOTHINVSRCALPHA set both factors at once.
  DWORD srcBlend = state.srcBlend;
  DWORD destBlend = state.destBlend;
  if (srcBlend == D3DBLEND_BOTHSRCALPHA || srcBlend == D3DBLEND_BOTHINVSRCALPHA) {
    destBlend = srcBlend == D3DBLEND_BOTHSRCALPHA ? D3DBLEND_INVSRCALPHA : D3DBLEND_SRCALPHA;
    srcBlend = srcBlend == D3DBLEND_BOTHSRCALPHA ? D3DBLEND_SRCALPHA : D3DBLEND_INVSRCALPHA;
  }
  alignas(64) float sourceScratch[4][kMaxSpan];
  alignas(64) float destScratch[4][kMaxSpan];
  const float* sf[4];
  const float* df[4];
  FactorRows(srcBlend, src, dst, count, sourceScratch, sf);
  FactorRows(destBlend, src, dst, count, destScratch, df);
  for (int k = 0; k < 4; ++k) {
    float* s = src[k];
    const float* d = dst[k];
    const float* a = sf[k];
    const float* b = df[k];
    switch (state.blendOp) {
      case D3DBLENDOP_SUBTRACT:
        for (int i = 0; i < count; ++i) s[i] = Saturate(s[i] * a[i] - d[i] * b[i]);
        break;
      case D3DBLENDOP_REVSUBTRACT:
        for (int i = 0; i < count; ++i) s[i] = Saturate(d[i] * b[i] - s[i] * a[i]);
        break;
      case D3DBLENDOP_MIN:
        for (int i = 0; i < count; ++i) s[i] = Saturate(std::min(s[i], d[i]));
        break;
      case D3DBLENDOP_MAX:
        for (int i = 0; i < count; ++i) s[i] = Saturate(std::max(s[i], d[i]));
        break;
      default:
        for (int i = 0; i < count; ++i) s[i] = Saturate(s[i] * a[i] + d[i] * b[i]);
        break;
    }
  }
}

// The classic transparency blend, source alpha over the target, with nothing
// else to decide per pixel.
bool BlendsBySourceAlphaOnly(const DrawState& state) {
  const bool sourceAlpha =
      (state.srcBlend == D3DBLEND_SRCALPHA && state.destBlend == D3DBLEND_INVSRCALPHA) ||
      state.srcBlend == D3DBLEND_BOTHSRCALPHA;
  return state.alphaBlend && sourceAlpha && state.blendOp == D3DBLENDOP_ADD && !state.alphaTest &&
         !state.depthTest;
}

// That blend onto a 32-bit target, one pixel at a time in a single pass: the
// same operations in the same order as saturating, unpacking, blending and
// packing over whole rows, which cost more than the work for short spans.
// kOneRow: every channel reads the alpha row (a grey shader output), so the
// source term is the same for all four and is computed once.
template <TargetLayout L, bool kOneRow>
void BlendBySourceAlpha(const DrawState& state, std::uint32_t* row, int count,
                        const float* const color[4], const float* alive) {
  const std::uint32_t writeBits = WriteBits(L, state.colorWriteMask);
  const float scale = 1.0f / static_cast<float>(Max(8));
  for (int i = 0; i < count; ++i) {
    const std::uint32_t old = row[i];
    const float alpha = Saturate(color[3][i]);
    const float inverse = 1.0f - alpha;
    const float alphaTerm = alpha * alpha;
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      const float target =
          L.bits[k] ? static_cast<float>((old >> L.shift[k]) & Max(8)) * scale : 1.0f;
      float sourceTerm = alphaTerm;
      if (!kOneRow && k != 3) sourceTerm = Saturate(color[k][i]) * alpha;
      // Both terms lie in [0, 1], so saturating the sum only caps it at 1,
      // and capping the rounded channel at 255 gives the same.
      const float blended = sourceTerm + target * inverse;
      const std::uint32_t channel =
          L.bits[k] ? std::min(ToChannel(blended * static_cast<float>(Max(8))), Max(8)) : Max(8);
      // An absent alpha channel is written as opaque.
      value |= channel << L.shift[k];
    }
    const std::uint32_t merged = (value & writeBits) | (old & ~writeBits);
    row[i] = alive[i] != 0.0f ? merged : old;
  }
}

template <typename Pixel, TargetLayout L>
void MergeTyped(const DrawState& state, int x, int y, int count, const float* const color[4],
                const float* alive, const float* z) {
  auto* row = reinterpret_cast<Pixel*>(state.target.bits +
                                       static_cast<std::size_t>(y) * state.target.pitch) +
              x;
  if constexpr (sizeof(Pixel) == 4) {
    if (BlendsBySourceAlphaOnly(state)) {
      const bool oneRow = color[0] == color[3] && color[1] == color[3] && color[2] == color[3];
      if (oneRow) return BlendBySourceAlpha<L, true>(state, row, count, color, alive);
      return BlendBySourceAlpha<L, false>(state, row, count, color, alive);
    }
  }
  alignas(64) float pass[kMaxSpan];
  std::copy_n(alive, count, pass);
  alignas(64) float saturated[4][kMaxSpan];
  float* const source[4] = {saturated[0], saturated[1], saturated[2], saturated[3]};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < count; ++i) source[k][i] = Saturate(color[k][i]);
  }
  if (state.alphaTest) {
    const std::uint32_t reference = state.alphaRef & 0xFF;
    for (int i = 0; i < count; ++i) {
      const auto alpha = static_cast<std::uint32_t>(source[3][i] * 255.0f + 0.5f);
      if (!PassesComparison(state.alphaFunc, alpha, reference)) pass[i] = 0.0f;
    }
  }
  if (state.depthTest) DepthTestSpan(state, x, y, count, z, pass);
  if (state.alphaBlend) {
    alignas(64) float dst[4][kMaxSpan];
    float* const dstRows[4] = {dst[0], dst[1], dst[2], dst[3]};
    Unpack<Pixel, L>(row, count, dstRows);
    Blend(state, source, dstRows, count);
  }
  Pack<Pixel, L>(row, count, source, pass, WriteBits(L, state.colorWriteMask));
}

// Calls visit.operator()<Pixel, Layout>() for a render target format; does
// nothing for a format that cannot be a render target.
template <class Visit>
void WithTargetLayout(D3DFORMAT format, Visit&& visit) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return visit.template operator()<std::uint32_t, LayoutOf(D3DFMT_A8R8G8B8)>();
    case D3DFMT_X8R8G8B8:
      return visit.template operator()<std::uint32_t, LayoutOf(D3DFMT_X8R8G8B8)>();
    case D3DFMT_R5G6B5:
      return visit.template operator()<std::uint16_t, LayoutOf(D3DFMT_R5G6B5)>();
    case D3DFMT_X1R5G5B5:
      return visit.template operator()<std::uint16_t, LayoutOf(D3DFMT_X1R5G5B5)>();
    case D3DFMT_A1R5G5B5:
      return visit.template operator()<std::uint16_t, LayoutOf(D3DFMT_A1R5G5B5)>();
    default:
      return;
  }
}

}  // namespace

void MergeSpan(const DrawState& state, int x, int y, int count, const float* const color[4],
               const float* alive, const float* z) {
  WithTargetLayout(state.target.format, [&]<typename Pixel, TargetLayout L>() {
    MergeTyped<Pixel, L>(state, x, y, count, color, alive, z);
  });
}

std::uint32_t PackTargetColor(D3DFORMAT format, D3DCOLOR color) {
  alignas(64) float rows[4][1] = {{((color >> 16) & 0xFF) / 255.0f},
                                  {((color >> 8) & 0xFF) / 255.0f},
                                  {(color & 0xFF) / 255.0f},
                                  {(color >> 24) / 255.0f}};
  const float* const channels[4] = {rows[0], rows[1], rows[2], rows[3]};
  const float pass[1] = {1.0f};
  std::uint32_t packed = 0;
  WithTargetLayout(format, [&]<typename Pixel, TargetLayout L>() {
    Pixel value = 0;
    Pack<Pixel, L>(&value, 1, channels, pass, ~0u);
    packed = value;
  });
  return packed;
}

}  // namespace d3dsoft
