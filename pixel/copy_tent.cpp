// Tent filters: every source row is decoded once and scattered, with the
// tent weights of both axes, into accumulators of all destination rows it
// reaches; a destination row is clamped and encoded once its last source row
// has been added.
#include <algorithm>
#include <vector>

#include "pixel/copy_strategies.h"
#include "pixel/tent_weight_table.h"

namespace {

// Bounds each channel is clamped into. Alpha has its own lower bound because the signed-colour
// domain keeps alpha at 0..1. When clamps is false, values are left as accumulated.
struct DomainRange {
  float colorLow, alphaLow, high;
  bool clamps;
};

// Any domain other than the three listed gets a range that does not clamp.
DomainRange RangeOf(CodecDomain domain) {
  switch (domain) {
    case DomainUnsigned:
      return {0.0f, 0.0f, 1.0f, true};
    case DomainSignedColor:
      return {-1.0f, 0.0f, 1.0f, true};
    case DomainSigned:
      return {-1.0f, -1.0f, 1.0f, true};
    default:
      return {0.0f, 0.0f, 0.0f, false};
  }
}

// Accumulated sums are clamped to the source's domain just before they are encoded, so
// out-of-range sums never reach the encoder.
void ClampRow(FloatColor* row, UINT count, const DomainRange& range) {
  if (!range.clamps) return;
  for (UINT i = 0; i < count; ++i) {
    row[i].r = std::clamp(row[i].r, range.colorLow, range.high);
    row[i].g = std::clamp(row[i].g, range.colorLow, range.high);
    row[i].b = std::clamp(row[i].b, range.colorLow, range.high);
    row[i].a = std::clamp(row[i].a, range.alphaLow, range.high);
  }
}

// Adds `source`, spread over the destination columns, times `weight` into
// `accumulator`.
void ScatterRow(const FloatColor* source, const TentWeightTable& columns, float weight,
                FloatColor* accumulator) {
  // Each source column is added into every destination column its table entry reaches. The final
  // weight is the column weight times the caller's weight; for example, a row weight of 0.5 and a
  // column weight of 0.25 add value times 0.125.
  for (UINT x = 0; x < columns.sourceSize(); ++x) {
    const FloatColor& value = source[x];
    for (const TentPair* pair = columns.begin(x); pair != columns.end(x); ++pair) {
      const float w = pair->weight * weight;
      FloatColor& target = accumulator[pair->destIndex];
      target.r += value.r * w;
      target.g += value.g * w;
      target.b += value.b * w;
      target.a += value.a * w;
    }
  }
}

// Accumulators handed out per destination unit (a row, or a whole slice) and
// recycled once the unit is written.
class AccumulatorPool {
 public:
  // entries is the length in FloatColor of every buffer handed out.
  explicit AccumulatorPool(size_t entries) : entries_(entries) {}

  // Reuses a returned buffer when one is free, otherwise allocates one; null means memory ran out.
  // Every buffer is zero-filled here because a recycled one still holds the previous unit's sums.
  // The pool keeps ownership, and the pointer stays valid until Give.
  FloatColor* Take() {
    std::unique_ptr<FloatColor[]> buffer;
    if (free_.empty()) {
      buffer = NewRow(entries_);
      if (!buffer) return nullptr;
    } else {
      buffer = std::move(free_.back());
      free_.pop_back();
    }
    std::fill(buffer.get(), buffer.get() + entries_, FloatColor{0.0f, 0.0f, 0.0f, 0.0f});
    FloatColor* raw = buffer.get();
    inUse_.push_back(std::move(buffer));
    return raw;
  }

  // The pointer must be one returned by Take that has not yet been given back.
  void Give(FloatColor* accumulator) {
    auto it = std::find_if(inUse_.begin(), inUse_.end(), [accumulator](const auto& buffer) {
      return buffer.get() == accumulator;
    });
    free_.push_back(std::move(*it));
    inUse_.erase(it);
  }

 private:
  size_t entries_;
  // inUse_ owns the buffers handed out, so every buffer is released with the pool, even when a
  // copy returns Failed midway.
  std::vector<std::unique_ptr<FloatColor[]>> free_, inUse_;
};

// How many source units (rows or slices) still have to reach each
// destination unit.
std::vector<UINT> CountContributions(const TentWeightTable& table, UINT destSize) {
  // For example, if source rows 0 and 1 both reach destination row 0, counts[0] ends at 2.
  std::vector<UINT> counts(destSize, 0);
  for (UINT s = 0; s < table.sourceSize(); ++s) {
    for (const TentPair* pair = table.begin(s); pair != table.end(s); ++pair)
      ++counts[pair->destIndex];
  }
  return counts;
}

}  // namespace

// Applies only to the triangle filter with depth 1 on both sides. Accumulators exist only for
// destination rows that have started receiving source rows but have not yet been written.
CopyResult TentScale2D(CopyJob& job) {
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  if (job.kind() != ScaleTriangle || source.depth != 1 || dest.depth != 1)
    return CopyResult::DoesNotApply;
  const TentWeightTable columns(source.width, dest.width, !(job.filter & MirrorU));
  const TentWeightTable rows(source.height, dest.height, !(job.filter & MirrorV));
  // The counts let a destination row be finalised as soon as its last contributing source row has
  // been added.
  std::vector<UINT> remaining = CountContributions(rows, dest.height);
  std::vector<FloatColor*> accumulators(dest.height, nullptr);
  AccumulatorPool pool(dest.width);
  auto sourceRow = NewRow(source.width);
  if (!sourceRow) return CopyResult::Failed;
  const DomainRange range = RangeOf(source.domain);

  // A destination row nothing reaches is written as zeros.
  for (UINT j = 0; j < dest.height; ++j) {
    // A row with a count of zero never gets an accumulator in the main loop, so it is written here
    // from a freshly zeroed buffer.
    if (remaining[j] != 0) continue;
    FloatColor* zero = pool.Take();
    if (!zero) return CopyResult::Failed;
    dest.EncodeRow(j, 0, zero);
    pool.Give(zero);
  }
  for (UINT y = 0; y < source.height; ++y) {
    // Accumulators for every row this source row reaches are taken before decoding. A failure here
    // leaves rows that were already encoded in place.
    for (const TentPair* pair = rows.begin(y); pair != rows.end(y); ++pair) {
      if (!accumulators[pair->destIndex] && !(accumulators[pair->destIndex] = pool.Take())) {
        return CopyResult::Failed;
      }
    }
    // Each source row is decoded once, however many destination rows it feeds.
    source.DecodeRow(y, 0, sourceRow.get());
    for (const TentPair* pair = rows.begin(y); pair != rows.end(y); ++pair) {
      ScatterRow(sourceRow.get(), columns, pair->weight, accumulators[pair->destIndex]);
    }
    for (const TentPair* pair = rows.begin(y); pair != rows.end(y); ++pair) {
      const UINT j = pair->destIndex;
      // The row is written only after its last contribution, and its buffer then goes back to the
      // pool for rows further down.
      if (--remaining[j] != 0) continue;
      ClampRow(accumulators[j], dest.width, range);
      dest.EncodeRow(j, 0, accumulators[j]);
      pool.Give(accumulators[j]);
      accumulators[j] = nullptr;
    }
  }
  return CopyResult::Copied;
}

// Accepts any depth with the triangle filter. Each accumulator is a whole destination slice, and a
// slice is written once its last source slice has been added.
CopyResult TentScale3D(CopyJob& job) {
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  if (job.kind() != ScaleTriangle) return CopyResult::DoesNotApply;
  const TentWeightTable columns(source.width, dest.width, !(job.filter & MirrorU));
  const TentWeightTable rows(source.height, dest.height, !(job.filter & MirrorV));
  const TentWeightTable slices(source.depth, dest.depth, !(job.filter & MirrorW));
  std::vector<UINT> remaining = CountContributions(slices, dest.depth);
  std::vector<FloatColor*> accumulators(dest.depth, nullptr);
  // The product is taken in size_t so a large width times height does not wrap in UINT.
  const size_t sliceEntries = static_cast<size_t>(dest.width) * dest.height;
  AccumulatorPool pool(sliceEntries);
  auto sourceRow = NewRow(source.width);
  if (!sourceRow) return CopyResult::Failed;
  const DomainRange range = RangeOf(source.domain);

  // Slices are laid out row-major: row j of a slice starts at j times the destination width.
  auto writeSlice = [&](UINT k, FloatColor* slice) {
    ClampRow(slice, static_cast<UINT>(sliceEntries), range);
    for (UINT j = 0; j < dest.height; ++j) {
      dest.EncodeRow(j, k, slice + static_cast<size_t>(j) * dest.width);
    }
  };
  for (UINT k = 0; k < dest.depth; ++k) {
    // Slices that no source slice reaches are written as zeros.
    if (remaining[k] != 0) continue;
    FloatColor* zero = pool.Take();
    if (!zero) return CopyResult::Failed;
    writeSlice(k, zero);
    pool.Give(zero);
  }
  for (UINT z = 0; z < source.depth; ++z) {
    for (const TentPair* pair = slices.begin(z); pair != slices.end(z); ++pair) {
      if (!accumulators[pair->destIndex] && !(accumulators[pair->destIndex] = pool.Take())) {
        return CopyResult::Failed;
      }
    }
    // Each source row of slice z is decoded once and scattered into every destination row and
    // slice it reaches, weighted by slice weight times row weight. ScatterRow then applies the
    // column weight.
    for (UINT y = 0; y < source.height; ++y) {
      source.DecodeRow(y, z, sourceRow.get());
      for (const TentPair* slice = slices.begin(z); slice != slices.end(z); ++slice) {
        FloatColor* accumulator = accumulators[slice->destIndex];
        for (const TentPair* row = rows.begin(y); row != rows.end(y); ++row) {
          ScatterRow(sourceRow.get(), columns, slice->weight * row->weight,
                     accumulator + static_cast<size_t>(row->destIndex) * dest.width);
        }
      }
    }
    for (const TentPair* pair = slices.begin(z); pair != slices.end(z); ++pair) {
      const UINT k = pair->destIndex;
      if (--remaining[k] != 0) continue;
      writeSlice(k, accumulators[k]);
      pool.Give(accumulators[k]);
      accumulators[k] = nullptr;
    }
  }
  return CopyResult::Copied;
}
