// Halving box filters: each destination pixel averages a 2 x 2 (or 2 x 2 x 2)
// cell of the source.
#include "pixel/copy_strategies.h"
#include "pixel/halve_box_packed.h"

namespace {

// The destination size halves the source, or both are 1.
bool Halves(UINT source, UINT dest) {
  // Integer division drops an odd last column or row: a source of 7 with a destination of 3
  // passes, and source column 6 is never read.
  return dest == source / 2 || (source == 1 && dest == 1);
}

// Sum of four in the order the float path fixes: ((d + (a + b)) + e).
inline FloatColor Quad(const FloatColor& a, const FloatColor& b, const FloatColor& c,
                       const FloatColor& d) {
  // Keep this grouping: float addition is not associative, so regrouping changes the rounded sums.
  return {((c.r + (a.r + b.r)) + d.r), ((c.g + (a.g + b.g)) + d.g), ((c.b + (a.b + b.b)) + d.b),
          ((c.a + (a.a + b.a)) + d.a)};
}

inline FloatColor Scale(const FloatColor& v, float factor) {
  return {v.r * factor, v.g * factor, v.b * factor, v.a * factor};
}

inline FloatColor Add(const FloatColor& a, const FloatColor& b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// Source column pair of destination column i: the same column twice for a
// source one pixel wide.
inline UINT SecondColumn(UINT i, UINT sourceWidth) {
  // For i = 3 in a source 8 wide the pair is columns 6 and 7. A source 1 wide pairs column 0 with
  // itself, and Halves then allows only a destination 1 wide, so i is 0.
  return sourceWidth == 1 ? 0 : 2 * i + 1;
}

// The packed routine averages stored bytes directly. It therefore needs the same format, no
// dither, no key and no gamma, and a source of at least 2 x 2, since the 1-wide and 1-high reuse
// of pixels exists only in the float path.
bool TakesPackedPath(const CopyJob& job) {
  const PixelCodec& source = job.source;
  // A keyed source goes through the float path, which applies the key.
  return (job.filter & DitherOnWrite) == 0 && source.format == job.dest.format &&
         source.colorKey == 0 && source.width >= 2 && source.height >= 2 && !source.gamma &&
         !job.dest.gamma && source.addressed;
}

void HalvePacked(const CopyJob& job, PackedHalveRow halve) {
  const PixelCodec& source = job.source;
  const PixelCodec& dest = job.dest;
  for (UINT j = 0; j < dest.height; ++j) {
    // Destination row j reads source rows 2j and 2j + 1, one pitch apart, from the first slice
    // only, since HalveBox2D accepts depth 1 only.
    const BYTE* row0 = source.data + static_cast<size_t>(source.rowPitch) * (2 * j);
    halve(row0, row0 + source.rowPitch, dest.data + static_cast<size_t>(dest.rowPitch) * j,
          dest.width);
  }
}

}  // namespace

CopyResult HalveBox2D(CopyJob& job) {
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  if (job.kind() != ScaleBox || !Halves(source.width, dest.width) ||
      !Halves(source.height, dest.height) || source.depth != 1 || dest.depth != 1) {
    return CopyResult::DoesNotApply;
  }
  if (TakesPackedPath(job)) {
    // A null routine means the format has no packed halver, so control falls through to the float
    // path.
    if (PackedHalveRow halve = PackedHalveRowFor(source.format)) {
      HalvePacked(job, halve);
      return CopyResult::Copied;
    }
  }
  auto row0 = NewRow(source.width);
  auto row1 = NewRow(source.width);
  auto out = NewRow(dest.width);
  if (!row0 || !row1 || !out) return CopyResult::Failed;
  for (UINT j = 0; j < dest.height; ++j) {
    // A source 1 high decodes row 0 into both buffers, so each vertical pair averages a row with
    // itself.
    source.DecodeRow(source.height == 1 ? 0 : 2 * j, 0, row0.get());
    source.DecodeRow(source.height == 1 ? 0 : 2 * j + 1, 0, row1.get());
    for (UINT i = 0; i < dest.width; ++i) {
      const UINT second = SecondColumn(i, source.width);
      // Four samples times 0.25: values 0, 1, 1 and 0 give 0.5.
      out[i] = Scale(Quad(row0[2 * i], row0[second], row1[2 * i], row1[second]), 0.25f);
    }
    dest.EncodeRow(j, 0, out.get());
  }
  return CopyResult::Copied;
}

CopyResult HalveBox3D(CopyJob& job) {
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  if (job.kind() != ScaleBox || !Halves(source.width, dest.width) ||
      !Halves(source.height, dest.height) || !Halves(source.depth, dest.depth)) {
    return CopyResult::DoesNotApply;
  }
  // The four rows are (y0, z0), (y1, z0), (y0, z1) and (y1, z1), and each destination row decodes
  // them again.
  std::unique_ptr<FloatColor[]> rows[4];
  for (auto& row : rows) {
    row = NewRow(source.width);
    if (!row) return CopyResult::Failed;
  }
  auto out = NewRow(dest.width);
  if (!out) return CopyResult::Failed;
  for (UINT k = 0; k < dest.depth; ++k) {
    // A source one slice deep reads slice 0 for both z0 and z1, in the same way as the height and
    // width fallbacks.
    const UINT z0 = source.depth == 1 ? 0 : 2 * k;
    const UINT z1 = source.depth == 1 ? 0 : 2 * k + 1;
    for (UINT j = 0; j < dest.height; ++j) {
      const UINT y0 = source.height == 1 ? 0 : 2 * j;
      const UINT y1 = source.height == 1 ? 0 : 2 * j + 1;
      source.DecodeRow(y0, z0, rows[0].get());
      source.DecodeRow(y1, z0, rows[1].get());
      source.DecodeRow(y0, z1, rows[2].get());
      source.DecodeRow(y1, z1, rows[3].get());
      for (UINT i = 0; i < dest.width; ++i) {
        const UINT c0 = 2 * i;
        const UINT c1 = SecondColumn(i, source.width);
        const FloatColor front = Quad(rows[0][c0], rows[0][c1], rows[1][c0], rows[1][c1]);
        const FloatColor back = Quad(rows[2][c0], rows[2][c1], rows[3][c0], rows[3][c1]);
        // Two sums of four, so eight samples scaled by 0.125.
        out[i] = Scale(Add(front, back), 0.125f);
      }
      dest.EncodeRow(j, k, out.get());
    }
  }
  return CopyResult::Copied;
}
