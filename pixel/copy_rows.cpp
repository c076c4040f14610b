// The copies that do not filter: raw bytes, row conversion, cropping and
// padding, nearest-pixel scaling.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "d3d/format_descriptor.h"
#include "pixel/copy_strategies.h"
#include "pixel/format_layout_kind.h"
#include "pixel/threshold_table.h"
#include "platform/row_bands.h"

namespace {

// All four edges must be multiples of 4: a box with left 4 and right 10 fails and returns
// DoesNotApply.
bool OnBlockGrid(const PixelBounds& box) {
  return box.left % 4 == 0 && box.top % 4 == 0 && box.right % 4 == 0 && box.bottom % 4 == 0;
}

// rowPitch is counted per row of 4 x 4 blocks here: top 8 with blockRow 1 lands on pitch row 3,
// and left / 4 blocks of blockBytes each are skipped.
BYTE* BlockRowAddress(const PixelBox& pixels, UINT blockRow, UINT slice, UINT blockBytes) {
  return pixels.data + static_cast<size_t>(pixels.slicePitch) * (pixels.box.front + slice) +
         static_cast<size_t>(pixels.rowPitch) * (pixels.box.top / 4 + blockRow) +
         static_cast<size_t>(blockBytes) * (pixels.box.left / 4);
}

CopyResult CopyBlockRows(const CopyJob& job) {
  if (!OnBlockGrid(job.destBox.box) || !OnBlockGrid(job.sourceBox.box))
    return CopyResult::DoesNotApply;
  const UINT blockBytes = StorageBlockOf(job.source.format).bytes;
  // The source size serves both sides, because RawRowCopy has already checked SameSize. For
  // example, a width of 16 with 8-byte blocks copies 32 bytes per block row.
  const size_t rowBytes = static_cast<size_t>(job.source.width / 4) * blockBytes;
  for (UINT z = 0; z < job.source.depth; ++z) {
    for (UINT row = 0; row < job.source.height / 4; ++row) {
      std::memmove(BlockRowAddress(job.destBox, row, z, blockBytes),
                   BlockRowAddress(job.sourceBox, row, z, blockBytes), rowBytes);
    }
  }
  return CopyResult::Copied;
}

BYTE* CodecRow(const PixelCodec& codec, UINT y, UINT z) {
  return codec.data + static_cast<size_t>(codec.rowPitch) * y +
         static_cast<size_t>(codec.slicePitch) * z;
}

bool IsWordArgb(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// Whether the two boxes share memory other than pixel for pixel in place.
bool PartlyOverlapping(const PixelCodec& a, const PixelCodec& b) {
  // This gives one past the last byte of the last row of the last slice.
  const auto end = [](const PixelCodec& c) {
    return CodecRow(c, c.height - 1, c.depth - 1) + c.rowBytes;
  };
  // With the same start and pitches, each word is read and written at one address in the same
  // iteration, so that case is left out of the overlap test.
  const bool inPlace = a.data == b.data && a.rowPitch == b.rowPitch && a.slicePitch == b.slicePitch;
  // Standard interval test: each box starts before the other one ends.
  return !inPlace && a.data < end(b) && b.data < end(a);
}

// One row of 32-bit ARGB words: an X source reads with alpha 255, the key
// colour (as the source reads it) becomes transparent black, and an X
// destination stores 0 in its unused byte.
void CopyArgbWords(const BYTE* in, BYTE* out, UINT count, std::uint32_t fill, bool keyed,
                   std::uint32_t key, std::uint32_t keep) {
  // Fill comes first, so an X source's pixel is compared against a key that carries the same 0xFF
  // alpha. Keep comes last: an X source word 0x00123456 becomes 0xFF123456, then 0x00123456 in an
  // X destination.
  for (UINT x = 0; x < count; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, in + 4 * static_cast<size_t>(x), 4);
    pixel |= fill;
    pixel = keyed && pixel == key ? 0 : pixel;
    pixel &= keep;
    std::memcpy(out + 4 * static_cast<size_t>(x), &pixel, 4);
  }
}

}  // namespace

// At least one element, so a zero width still gets a buffer. The elements are left uninitialised,
// and a failed nothrow allocation gives null.
std::unique_ptr<FloatColor[]> NewRow(size_t count) {
  return std::unique_ptr<FloatColor[]>(new (std::nothrow) FloatColor[std::max<size_t>(count, 1)]);
}

// The trailing () value-initialises every element, so all channels start at zero.
std::unique_ptr<FloatColor[]> NewZeroRow(size_t count) {
  return std::unique_ptr<FloatColor[]>(new (std::nothrow) FloatColor[std::max<size_t>(count, 1)]());
}

CopyResult RawRowCopy(CopyJob& job) {
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  // Bytes are copied unchanged only when format, key, size and gamma all match. Palette formats
  // also need equal palettes, checked next.
  if (source.format != dest.format || source.colorKey != 0 || !job.SameSize() ||
      source.gamma != dest.gamma) {
    return CopyResult::DoesNotApply;
  }
  if (source.paletted && !PalettesEqual(job.sourceBox.palette, job.destBox.palette))
    return CopyResult::DoesNotApply;
  // Block formats are copied per row of blocks. A source without direct addressing has no rows to
  // memmove.
  if (IsBlockFormat(source.format)) return CopyBlockRows(job);
  if (!source.addressed) return CopyResult::DoesNotApply;
  source.gamma = dest.gamma = false;
  for (UINT z = 0; z < source.depth; ++z) {
    for (UINT y = 0; y < source.height; ++y) {
      // memmove: a copy may read and write the same memory.
      std::memmove(CodecRow(dest, y, z), CodecRow(source, y, z), source.rowBytes);
    }
  }
  return CopyResult::Copied;
}

// The float path, taken whole words at a time: every 8-bit channel reads back
// as itself, so without gamma or dither the bytes are the same.
CopyResult ArgbWordCopy(CopyJob& job) {
  const PixelCodec& source = job.source;
  const PixelCodec& dest = job.dest;
  if (!job.SameSize() || !IsWordArgb(source.format) || !IsWordArgb(dest.format) || source.gamma ||
      dest.gamma || dest.thresholds != PlainThresholds || PartlyOverlapping(source, dest)) {
    return CopyResult::DoesNotApply;
  }
  // With an X source, fill forces alpha to 0xFF. With an X destination, keep clears the top byte.
  const std::uint32_t fill = source.format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
  const std::uint32_t keep = dest.format == D3DFMT_X8R8G8B8 ? 0x00FFFFFFu : ~0u;
  const bool keyed = source.colorKey != 0;
  // The key gets the same fill as the pixels, so the comparison after filling still matches.
  const std::uint32_t key = source.colorKey | fill;
  const std::uint64_t sliceBytes = std::uint64_t{4} * source.width * source.height;
  for (UINT z = 0; z < source.depth; ++z) {
    // ForRowBands receives the row count and the slice size in bytes. Each band [first, end) is
    // copied row by row.
    ForRowBands(source.height, sliceBytes, [&](UINT first, UINT end) {
      for (UINT y = first; y < end; ++y) {
        CopyArgbWords(CodecRow(source, y, z), CodecRow(dest, y, z), source.width, fill, keyed, key,
                      keep);
      }
    });
  }
  return CopyResult::Copied;
}

CopyResult ConvertingRowCopy(CopyJob& job) {
  if (!job.SameSize()) return CopyResult::DoesNotApply;
  auto row = NewRow(job.source.width);
  if (!row) return CopyResult::Failed;
  job.PassGammaThrough();
  for (UINT z = 0; z < job.source.depth; ++z) {
    for (UINT y = 0; y < job.source.height; ++y) {
      // One buffer carries each row from decoder to encoder, since both sides have the same size.
      job.source.DecodeRow(y, z, row.get());
      job.dest.EncodeRow(y, z, row.get());
    }
  }
  return CopyResult::Copied;
}

CopyResult UnscaledCopy(CopyJob& job) {
  if (job.kind() != ScaleNone) return CopyResult::DoesNotApply;
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  // The buffer is as wide as the wider side. For a source 3 wide and a destination 5 wide, entries
  // 3 and 4 are zeroed before each decode.
  auto row = NewZeroRow(std::max(source.width, dest.width));
  auto zeroRow = NewZeroRow(dest.width);
  if (!row || !zeroRow) return CopyResult::Failed;
  job.PassGammaThrough();
  // Rows and slices beyond the source's extent are written from zeroRow. For a source 2 high and a
  // destination 4 high, rows 2 and 3 are zero.
  const UINT depth = std::min(source.depth, dest.depth);
  const UINT height = std::min(source.height, dest.height);
  // The encoder may use its row as scratch, so each row starts from zeros
  // beyond the source width.
  for (UINT z = 0; z < dest.depth; ++z) {
    for (UINT y = 0; y < dest.height; ++y) {
      if (z < depth && y < height) {
        std::fill(row.get() + source.width, row.get() + std::max(source.width, dest.width),
                  FloatColor{0.0f, 0.0f, 0.0f, 0.0f});
        source.DecodeRow(y, z, row.get());
        dest.EncodeRow(y, z, row.get());
      } else {
        // It is refilled every time, because an encoder may change the row it is given.
        std::fill(zeroRow.get(), zeroRow.get() + dest.width, FloatColor{0.0f, 0.0f, 0.0f, 0.0f});
        dest.EncodeRow(y, z, zeroRow.get());
      }
    }
  }
  return CopyResult::Copied;
}

CopyResult NearestScale(CopyJob& job) {
  if (job.kind() != ScalePoint) return CopyResult::DoesNotApply;
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  auto sourceRow = NewRow(source.width);
  auto destRow = NewRow(dest.width);
  if (!sourceRow || !destRow) return CopyResult::Failed;
  job.PassGammaThrough();
  // Steps in 16.16 fixed point.
  const UINT stepX =
      static_cast<UINT>((static_cast<unsigned long long>(source.width) << 16) / dest.width);
  const UINT stepY =
      static_cast<UINT>((static_cast<unsigned long long>(source.height) << 16) / dest.height);
  const UINT stepZ =
      static_cast<UINT>((static_cast<unsigned long long>(source.depth) << 16) / dest.depth);
  UINT positionZ = 0;
  for (UINT k = 0; k < dest.depth; ++k, positionZ += stepZ) {
    const UINT sourceZ = positionZ >> 16;
    // decodedRow caches the last source row of this slice, so upscaling that repeats a row skips
    // the decode. It starts as ~0u for each slice because sourceZ may have changed.
    UINT decodedRow = ~0u;
    UINT positionY = 0;
    for (UINT j = 0; j < dest.height; ++j, positionY += stepY) {
      const UINT sourceY = positionY >> 16;
      if (sourceY != decodedRow) {
        source.DecodeRow(sourceY, sourceZ, sourceRow.get());
        decodedRow = sourceY;
      }
      UINT positionX = 0;
      for (UINT i = 0; i < dest.width; ++i, positionX += stepX) {
        destRow[i] = sourceRow[positionX >> 16];
      }
      dest.EncodeRow(j, k, destRow.get());
    }
  }
  return CopyResult::Copied;
}
