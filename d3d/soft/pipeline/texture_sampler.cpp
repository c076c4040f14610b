#include "d3d/soft/pipeline/texture_sampler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace d3dsoft {

namespace {

constexpr DWORD kFilterPoint = 1;
constexpr DWORD kFilterLinear = 2;
constexpr DWORD kWrap = 1, kMirror = 2, kClamp = 3, kBorder = 4, kMirrorOnce = 5;
// Texel positions beyond this are folded before conversion to integers, so
// that huge or non-finite coordinates stay defined; every mode is periodic
// or flat that far out.
constexpr float kFarTexel = 16777216.0f;

// Integer texel index of a texel position, with NaN read as 0.
int TexelIndex(float position) {
  if (!(position == position)) return 0;
  return static_cast<int>(std::floor(std::clamp(position, -kFarTexel, kFarTexel)));
}

// Addressed index, or -1 for a border texel.
int Address(int i, int size, DWORD mode) {
  switch (mode) {
    case kWrap: {
      const int m = i % size;
      return m < 0 ? m + size : m;
    }
    case kMirror: {
      int m = i % (2 * size);
      if (m < 0) m += 2 * size;
      return m < size ? m : 2 * size - 1 - m;
    }
    case kBorder:
      return (i < 0 || i >= size) ? -1 : i;
    case kMirrorOnce:
      return std::min(i < 0 ? -1 - i : i, size - 1);
    case kClamp:
    default:
      return std::clamp(i, 0, size - 1);
  }
}

bool Clamps(DWORD mode) {
  return mode == kClamp || mode < kWrap || mode > kMirrorOnce;
}

// Address over an array, with the mode chosen once; clamping, the common
// mode, vectorises.
void AddressAll(int* index, int count, int size, DWORD mode) {
  if (Clamps(mode)) {
    for (int i = 0; i < count; ++i) index[i] = std::clamp(index[i], 0, size - 1);
    return;
  }
  for (int i = 0; i < count; ++i) index[i] = Address(index[i], size, mode);
}

// The two taps of each position coord * size - 1/2 along one axis: the lower
// texel as TexelIndex finds it, the next one, both addressed, and the weight
// of the next one, clamped to [0, 1]. Written with selects so that it
// vectorises; the truncation is exact, as positions are clamped to +-2^24.
// Clamping, the common mode, is done in the same pass.
template <bool kClampMode>
void AxisTaps(const float* coord, int count, int size, DWORD mode, int* lower, int* upper,
              float* weight) {
  const float scale = static_cast<float>(size);
  for (int i = 0; i < count; ++i) {
    const float x = coord[i] * scale - 0.5f;
    float p = x < -kFarTexel ? -kFarTexel : x;
    p = p > kFarTexel ? kFarTexel : p;
    p = x == x ? p : 0.0f;
    const int truncated = static_cast<int>(p);
    const int floored = truncated - (p < static_cast<float>(truncated) ? 1 : 0);
    float f = x - static_cast<float>(floored);
    f = f < 0.0f ? 0.0f : f;
    weight[i] = f > 1.0f ? 1.0f : f;
    if constexpr (kClampMode) {
      lower[i] = std::clamp(floored, 0, size - 1);
      upper[i] = std::clamp(floored + 1, 0, size - 1);
    } else {
      lower[i] = floored;
      upper[i] = floored + 1;
    }
  }
  if constexpr (!kClampMode) {
    AddressAll(lower, count, size, mode);
    AddressAll(upper, count, size, mode);
  }
}

void AxisTaps(const float* coord, int count, int size, DWORD mode, int* lower, int* upper,
              float* weight) {
  if (Clamps(mode)) return AxisTaps<true>(coord, count, size, mode, lower, upper, weight);
  AxisTaps<false>(coord, count, size, mode, lower, upper, weight);
}

// Samples are taken this many at a time.
constexpr int kChunk = 64;

struct Texel {
  float c[4];
};

// The row weight of samples that lie on their top row: the bottom row,
// weighted 0, changes nothing (upper + (lower - upper) * 0 is upper for the
// finite, non-negative values blended here), so it is not read at all.
struct OnTopRow {
  float operator()(int) const { return 0.0f; }
};

// Reads one addressed texel of a level.
class LevelReader {
 public:
  LevelReader(const TextureView& texture, const TextureLevelView& level, const SamplerSetup& s)
      : fetch_(texture.fetch), level_(level), s_(s) {
    const D3DCOLOR b = s.border;
    border_ = {{((b >> 16) & 0xFF) / 255.0f, ((b >> 8) & 0xFF) / 255.0f, (b & 0xFF) / 255.0f,
                (b >> 24) / 255.0f}};
    fast_ = texture.format == D3DFMT_A8R8G8B8 || texture.format == D3DFMT_X8R8G8B8;
    opaque_ = texture.format == D3DFMT_X8R8G8B8;
  }

  int Column(int i) const { return Address(i, static_cast<int>(level_.width), s_.addressU); }
  int Row(int j) const { return Address(j, static_cast<int>(level_.height), s_.addressV); }
  // The two addressed taps and the weight between them of bilinear samples
  // at texture coordinates u (or v).
  void ColumnTaps(const float* u, int count, int* x0, int* x1, float* fx) const {
    AxisTaps(u, count, static_cast<int>(level_.width), s_.addressU, x0, x1, fx);
  }
  void RowTaps(const float* v, int count, int* y0, int* y1, float* fy) const {
    AxisTaps(v, count, static_cast<int>(level_.height), s_.addressV, y0, y1, fy);
  }

  Texel Read(int x, int y) const {
    if (x < 0 || y < 0) return border_;
    Texel t;
    if (fast_) {
      std::uint32_t v;
      std::memcpy(&v, level_.bits + static_cast<std::size_t>(y) * level_.pitch + 4u * x, 4);
      constexpr float kScale = 1.0f / 255.0f;
      t.c[0] = static_cast<float>((v >> 16) & 0xFF) * kScale;
      t.c[1] = static_cast<float>((v >> 8) & 0xFF) * kScale;
      t.c[2] = static_cast<float>(v & 0xFF) * kScale;
      t.c[3] = opaque_ ? 1.0f : static_cast<float>(v >> 24) * kScale;
    } else {
      fetch_(level_.bits, level_.pitch, static_cast<std::uint32_t>(x),
             static_cast<std::uint32_t>(y), t.c);
    }
    return t;
  }

  // 32-bit texels can be read a row at a time.
  bool ReadsRows() const { return fast_; }

  // Bilinear blend of `count` (at most kChunk) samples, each between
  // columns x0[i] and x0[i] + 1 of rows y0 and y1, weighted fx[i] and
  // rowWeight(i): the same arithmetic as the texel-by-texel path, in one pass
  // that the compiler vectorises. Alpha is left out when nobody reads it.
  template <typename RowWeight>
  void BlendRows(const int* x0, int y0, int y1, const float* fx, RowWeight rowWeight, int count,
                 float* const out[4], bool readsAlpha) const {
    const bool blendsAlpha = readsAlpha && !opaque_;
    const int first = x0[0];
    alignas(64) int offset[kChunk];
    if (ColumnOffsets(x0, count, offset) == 0) {
      // A texture drawn at its own size: the columns follow each other, and
      // plain vector loads replace gathers.
      const auto pair = [first](const std::uint32_t* row, int i) {
        return TexelPair{row[first + i], row[first + i + 1]};
      };
      BlendPairs(y0, y1, pair, fx, rowWeight, count, out, blendsAlpha);
    } else if (NearlyConsecutive(first, offset, count)) {
      // The same, where rounding moves some samples one column aside: the
      // texels either side are loaded as well and the right pair chosen.
      const auto pair = [first, &offset](const std::uint32_t* row, int i) {
        const int j = first + i;
        const std::uint32_t before = row[j - 1], at = row[j], next = row[j + 1], after = row[j + 2];
        const int o = offset[i];
        return TexelPair{o < 0 ? before : (o > 0 ? next : at), o < 0 ? at : (o > 0 ? after : next)};
      };
      BlendPairs(y0, y1, pair, fx, rowWeight, count, out, blendsAlpha);
    } else {
      const auto pair = [x0](const std::uint32_t* row, int i) {
        return TexelPair{row[x0[i]], row[x0[i] + 1]};
      };
      BlendPairs(y0, y1, pair, fx, rowWeight, count, out, blendsAlpha);
    }
    if (opaque_) std::fill_n(out[3], count, 1.0f);  // an X8R8G8B8 texture reads as opaque
  }

  float Width() const { return static_cast<float>(level_.width); }
  float Height() const { return static_cast<float>(level_.height); }

 private:
  struct TexelPair {
    std::uint32_t left, right;
  };

  // offset[i]: how far column x[i] lies from x[0] + i. Non-zero when any does.
  static int ColumnOffsets(const int* x, int count, int* offset) {
    int apart = 0;
    for (int i = 0; i < count; ++i) {
      offset[i] = x[i] - (x[0] + i);
      apart |= offset[i];
    }
    return apart;
  }

  // Whether every column is at most one aside, with the texels either side
  // of the span inside the row.
  bool NearlyConsecutive(int first, const int* offset, int count) const {
    if (first < 1 || std::int64_t{first} + count + 2 > std::int64_t{level_.width}) return false;
    int aside = 0;
    for (int i = 0; i < count; ++i) aside |= static_cast<unsigned>(offset[i] + 1) > 2u ? 1 : 0;
    return aside == 0;
  }

  template <typename Pair, typename RowWeight>
  void BlendPairs(int y0, int y1, Pair pair, const float* fx, RowWeight rowWeight, int count,
                  float* const out[4], bool blendsAlpha) const {
    const std::uint32_t* top = RowAt(y0);
    const std::uint32_t* bottom = RowAt(y1);
    if (blendsAlpha) return BlendTaps<4>(top, bottom, pair, fx, rowWeight, count, out);
    BlendTaps<3>(top, bottom, pair, fx, rowWeight, count, out);
  }

  // The texels of the i-th sample in a row from `pair(row, i)`; the first
  // kChannels of red, green, blue and alpha.
  template <int kChannels, typename Pair, typename RowWeight>
  static void BlendTaps(const std::uint32_t* top, const std::uint32_t* bottom, Pair pair,
                        const float* fx, RowWeight rowWeight, int count, float* const out[4]) {
    constexpr float kScale = 1.0f / 255.0f;
    constexpr int kShift[4] = {16, 8, 0, 24};
    const auto channel = [](std::uint32_t texel, int shift) {
      return static_cast<float>((texel >> shift) & 0xFF) * kScale;
    };
    for (int i = 0; i < count; ++i) {
      const TexelPair upperPair = pair(top, i);
      for (int k = 0; k < kChannels; ++k) {
        const float ta = channel(upperPair.left, kShift[k]);
        const float tb = channel(upperPair.right, kShift[k]);
        const float upper = ta + (tb - ta) * fx[i];
        if constexpr (std::is_same_v<RowWeight, OnTopRow>) {
          out[k][i] = upper;
        } else {
          const TexelPair lowerPair = pair(bottom, i);
          const float tc = channel(lowerPair.left, kShift[k]);
          const float td = channel(lowerPair.right, kShift[k]);
          const float lower = tc + (td - tc) * fx[i];
          out[k][i] = upper + (lower - upper) * rowWeight(i);
        }
      }
    }
  }

  const std::uint32_t* RowAt(int y) const {
    return reinterpret_cast<const std::uint32_t*>(level_.bits +
                                                  static_cast<std::size_t>(y) * level_.pitch);
  }

  TexelFetch fetch_;
  const TextureLevelView& level_;
  const SamplerSetup& s_;
  Texel border_;
  bool fast_;
  bool opaque_;
};

void SamplePoint(const LevelReader& reader, const float* u, const float* v, int count,
                 float* const out[4]) {
  const float w = reader.Width();
  const float h = reader.Height();
  for (int i = 0; i < count; ++i) {
    const Texel t =
        reader.Read(reader.Column(TexelIndex(u[i] * w)), reader.Row(TexelIndex(v[i] * h)));
    for (int k = 0; k < 4; ++k) out[k][i] = t.c[k];
  }
}

// The four texels around each sample position and the weights between them,
// addressed: x0/x1 columns, y0/y1 rows (-1 for a border texel).
struct LinearTaps {
  alignas(64) int x0[kChunk], x1[kChunk], y0[kChunk], y1[kChunk];
  alignas(64) float fx[kChunk], fy[kChunk];
};

// Whether every value of `row` has the bits of the first.
bool AllSame(const float* row, int count) {
  std::uint32_t first;
  std::memcpy(&first, row, 4);
  std::uint32_t differ = 0;
  for (int i = 0; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, row + i, 4);
    differ |= bits ^ first;
  }
  return differ == 0;
}

// Whether every sample reads a column and the next one, none of them a
// border texel. Any difference, or a sign bit, leaves a bit set.
bool OnNeighbourColumns(const LinearTaps& taps, int count) {
  int mismatch = 0;
  for (int i = 0; i < count; ++i) {
    mismatch |= (taps.x0[i] & INT_MIN) | (taps.x1[i] ^ (taps.x0[i] + 1));
  }
  return mismatch == 0;
}

// Whether every sample reads two neighbouring texels of the same two rows:
// the footprint of a texture drawn at about its own size, read row by row.
bool OnTwoRows(const LinearTaps& taps, int count) {
  const int y0 = taps.y0[0];
  const int y1 = taps.y1[0];
  int mismatch = (y0 | y1) & INT_MIN;
  for (int i = 0; i < count; ++i) mismatch |= (taps.y0[i] ^ y0) | (taps.y1[i] ^ y1);
  return mismatch == 0 && OnNeighbourColumns(taps, count);
}

void SampleLinearTaps(const LevelReader& reader, const LinearTaps& taps, int count,
                      float* const out[4]) {
  for (int i = 0; i < count; ++i) {
    const Texel a = reader.Read(taps.x0[i], taps.y0[i]), b = reader.Read(taps.x1[i], taps.y0[i]);
    const Texel c = reader.Read(taps.x0[i], taps.y1[i]), d = reader.Read(taps.x1[i], taps.y1[i]);
    for (int k = 0; k < 4; ++k) {
      const float top = a.c[k] + (b.c[k] - a.c[k]) * taps.fx[i];
      const float bottom = c.c[k] + (d.c[k] - c.c[k]) * taps.fx[i];
      out[k][i] = top + (bottom - top) * taps.fy[i];
    }
  }
}

// A span along a row of a screen-aligned quad has one v: its row taps are
// found once and, when its columns allow, blended with one row weight.
bool SampleOneRowSpan(const LevelReader& reader, const float* v, int count, LinearTaps& taps,
                      float* const out[4], bool readsAlpha) {
  int y0 = 0, y1 = 0;
  float fy = 0.0f;
  reader.RowTaps(v, 1, &y0, &y1, &fy);
  if (reader.ReadsRows() && y0 >= 0 && y1 >= 0 && OnNeighbourColumns(taps, count)) {
    if (fy == 0.0f) {
      reader.BlendRows(taps.x0, y0, y1, taps.fx, OnTopRow{}, count, out, readsAlpha);
    } else {
      reader.BlendRows(
          taps.x0, y0, y1, taps.fx, [fy](int) { return fy; }, count, out, readsAlpha);
    }
    return true;
  }
  std::fill_n(taps.y0, count, y0);
  std::fill_n(taps.y1, count, y1);
  std::fill_n(taps.fy, count, fy);
  return false;
}

void SampleLinear(const LevelReader& reader, const float* u, const float* v, int count,
                  float* const out[4], bool readsAlpha) {
  LinearTaps taps;
  for (int start = 0; start < count; start += kChunk) {
    const int n = std::min(kChunk, count - start);
    float* const chunkOut[4] = {out[0] + start, out[1] + start, out[2] + start, out[3] + start};
    reader.ColumnTaps(u + start, n, taps.x0, taps.x1, taps.fx);
    if (AllSame(v + start, n)) {
      if (SampleOneRowSpan(reader, v + start, n, taps, chunkOut, readsAlpha)) continue;
    } else {
      reader.RowTaps(v + start, n, taps.y0, taps.y1, taps.fy);
    }
    if (reader.ReadsRows() && OnTwoRows(taps, n)) {
      const float* fy = taps.fy;
      reader.BlendRows(
          taps.x0, taps.y0[0], taps.y1[0], taps.fx, [fy](int i) { return fy[i]; }, n, chunkOut,
          readsAlpha);
    } else {
      SampleLinearTaps(reader, taps, n, chunkOut);
    }
  }
}

void SampleLevel(const TextureView& texture, int level, DWORD filter, const SamplerSetup& s,
                 const float* u, const float* v, int count, float* const out[4],
                 bool readsAlpha = true) {
  const LevelReader reader(texture, texture.levels[static_cast<std::size_t>(level)], s);
  if (filter == kFilterPoint) {
    SamplePoint(reader, u, v, count, out);
  } else {
    SampleLinear(reader, u, v, count, out, readsAlpha);
  }
}

// Level of detail of the span: log2 of the larger texel step per pixel.
float LevelOfDetail(const TextureLevelView& base, const float* u, const float* v, int count,
                    const float* ddy) {
  const float w = static_cast<float>(base.width);
  const float h = static_cast<float>(base.height);
  float dx = 0.0f;
  if (count >= 2) dx = std::hypot((u[1] - u[0]) * w, (v[1] - v[0]) * h);
  const float dy = ddy ? std::hypot(ddy[0] * w, ddy[1] * h) : dx;
  const float step = std::max(count >= 2 ? dx : dy, dy);
  if (!(step > 0.0f) || !std::isfinite(step)) return 0.0f;
  return std::log2(step);
}

}  // namespace

void SampleTexture(const TextureView* texture, const SamplerSetup& sampler, const float* u,
                   const float* v, int count, float lodBias, const float* ddy, float* const out[4],
                   bool readsAlpha) {
  if (texture == nullptr || texture->fetch == nullptr || texture->levelCount == 0) {
    for (int k = 0; k < 4; ++k) std::fill_n(out[k], count, k == 3 ? 1.0f : 0.0f);
    return;
  }
  const int base = std::min(static_cast<int>(sampler.maxMipLevel), texture->levelCount - 1);
  const bool filtersDiffer = sampler.minFilter != sampler.magFilter;
  if (sampler.mipFilter == 0 && !filtersDiffer && lodBias == 0.0f) {
    return SampleLevel(*texture, base, sampler.magFilter, sampler, u, v, count, out, readsAlpha);
  }
  const float lod =
      LevelOfDetail(texture->levels[static_cast<std::size_t>(base)], u, v, count, ddy) + lodBias +
      sampler.lodBias;
  if (lod <= 0.0f) {
    return SampleLevel(*texture, base, sampler.magFilter, sampler, u, v, count, out);
  }
  const DWORD filter = sampler.minFilter == kFilterLinear ? kFilterLinear : kFilterPoint;
  const int last = texture->levelCount - 1;
  const float capped = std::min(lod, static_cast<float>(last - base));
  if (sampler.mipFilter == kFilterLinear) {
    const int near = base + static_cast<int>(capped);
    const int far = std::min(near + 1, last);
    const float blend = capped - std::floor(capped);
    SampleLevel(*texture, near, filter, sampler, u, v, count, out);
    if (blend == 0.0f || far == near) return;
    alignas(64) float second[4][64];
    float* const secondOut[4] = {second[0], second[1], second[2], second[3]};
    for (int start = 0; start < count; start += 64) {
      const int n = std::min(64, count - start);
      SampleLevel(*texture, far, filter, sampler, u + start, v + start, n, secondOut);
      for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < n; ++i) {
          out[k][start + i] += (second[k][i] - out[k][start + i]) * blend;
        }
      }
    }
    return;
  }
  const int level = sampler.mipFilter == kFilterPoint
                        ? std::min(base + static_cast<int>(capped + 0.5f), last)
                        : base;
  SampleLevel(*texture, level, filter, sampler, u, v, count, out);
}

}  // namespace d3dsoft
