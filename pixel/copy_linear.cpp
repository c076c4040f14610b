// Linear filters: each destination pixel blends the two nearest source
// pixels along each axis.
#include <utility>

#include "pixel/copy_strategies.h"
#include "pixel/linear_tap_table.h"

namespace {

// This interpolates along a row at one column tap: weight0 times row[index0] plus weight1 times
// row[index1]. With weights 0.25 and 0.75 over values 0 and 1 it gives 0.75.
inline FloatColor Blend(const FloatColor* row, const LinearTap& tap) {
  const FloatColor& a = row[tap.index0];
  const FloatColor& b = row[tap.index1];
  return {tap.weight0 * a.r + tap.weight1 * b.r, tap.weight0 * a.g + tap.weight1 * b.g,
          tap.weight0 * a.b + tap.weight1 * b.b, tap.weight0 * a.a + tap.weight1 * b.a};
}

// This is the same weighted sum applied to two colours that are already blended, and it serves the
// vertical and depth steps.
inline FloatColor Mix(float w0, const FloatColor& a, float w1, const FloatColor& b) {
  return {w0 * a.r + w1 * b.r, w0 * a.g + w1 * b.g, w0 * a.b + w1 * b.b, w0 * a.a + w1 * b.a};
}

// Two decoded source rows of one slice, kept across destination rows: when
// the window moves down by one row the buffers swap instead of decoding again.
class RowPair {
 public:
  bool Allocate(UINT width) {
    rows_[0] = NewRow(width);
    rows_[1] = NewRow(width);
    return rows_[0] && rows_[1];
  }
  // ~0u marks both slots empty. The cache compares row indices only, not the slice, so it must be
  // reset whenever z changes or a row from the old slice would be reused.
  void Reset() { decoded_[0] = decoded_[1] = ~0u; }
  // Afterwards rows_[0] holds index0 and rows_[1] holds index1. Moving from taps (3, 4) to (4, 5)
  // swaps row 4 into slot 0 and decodes only row 5. Equal indices at an edge can leave the same
  // row decoded in both slots.
  void Load(PixelCodec& source, UINT z, const LinearTap& tap) {
    if (tap.index0 != decoded_[0]) {
      if (tap.index0 == decoded_[1]) {
        std::swap(rows_[0], rows_[1]);
        std::swap(decoded_[0], decoded_[1]);
      } else {
        source.DecodeRow(tap.index0, z, rows_[0].get());
        decoded_[0] = tap.index0;
      }
    }
    if (tap.index1 != decoded_[1]) {
      source.DecodeRow(tap.index1, z, rows_[1].get());
      decoded_[1] = tap.index1;
    }
  }
  const FloatColor* Row(int which) const { return rows_[which].get(); }

 private:
  std::unique_ptr<FloatColor[]> rows_[2];
  UINT decoded_[2] = {~0u, ~0u};
};

}  // namespace

CopyResult BilinearScale(CopyJob& job) {
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  if (job.kind() != ScaleLinear || source.depth != 1 || dest.depth != 1)
    return CopyResult::DoesNotApply;
  // The flag passed for each axis is the inverse of that axis's mirror bit.
  const auto columns = BuildLinearTapTable(source.width, dest.width, !(job.filter & MirrorU));
  const auto rows = BuildLinearTapTable(source.height, dest.height, !(job.filter & MirrorV));
  RowPair pair;
  auto out = NewRow(dest.width);
  // Allocation is checked before any destination row is encoded, so a Failed result leaves the
  // destination untouched.
  if (!pair.Allocate(source.width) || !out) return CopyResult::Failed;
  for (UINT j = 0; j < dest.height; ++j) {
    const LinearTap& vertical = rows[j];
    // Slice 0 is always used, because depth is 1 on both sides here.
    pair.Load(source, 0, vertical);
    for (UINT i = 0; i < dest.width; ++i) {
      out[i] = Mix(vertical.weight0, Blend(pair.Row(0), columns[i]), vertical.weight1,
                   Blend(pair.Row(1), columns[i]));
    }
    dest.EncodeRow(j, 0, out.get());
  }
  return CopyResult::Copied;
}

CopyResult TrilinearScale(CopyJob& job) {
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  if (job.kind() != ScaleLinear) return CopyResult::DoesNotApply;
  const auto columns = BuildLinearTapTable(source.width, dest.width, !(job.filter & MirrorU));
  const auto rows = BuildLinearTapTable(source.height, dest.height, !(job.filter & MirrorV));
  const auto slices = BuildLinearTapTable(source.depth, dest.depth, !(job.filter & MirrorW));
  // near caches rows of the front slice (depthTap.index0) and far those of the back slice
  // (index1).
  RowPair near, far;
  auto out = NewRow(dest.width);
  if (!near.Allocate(source.width) || !far.Allocate(source.width) || !out)
    return CopyResult::Failed;
  for (UINT k = 0; k < dest.depth; ++k) {
    const LinearTap& depthTap = slices[k];
    near.Reset();
    far.Reset();
    for (UINT j = 0; j < dest.height; ++j) {
      const LinearTap& vertical = rows[j];
      near.Load(source, depthTap.index0, vertical);
      far.Load(source, depthTap.index1, vertical);
      for (UINT i = 0; i < dest.width; ++i) {
        const FloatColor front = Mix(vertical.weight0, Blend(near.Row(0), columns[i]),
                                     vertical.weight1, Blend(near.Row(1), columns[i]));
        const FloatColor back = Mix(vertical.weight0, Blend(far.Row(0), columns[i]),
                                    vertical.weight1, Blend(far.Row(1), columns[i]));
        // Order of blending: across columns, then between the two rows, then between the two
        // slices.
        out[i] = Mix(depthTap.weight0, front, depthTap.weight1, back);
      }
      dest.EncodeRow(j, k, out.get());
    }
  }
  return CopyResult::Copied;
}
