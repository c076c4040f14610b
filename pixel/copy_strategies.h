// The ways the surface copier can move pixels from one box to another, tried
// in the order declared here until one applies.
#pragma once

#include <memory>

#include "pixel/filter_word.h"
#include "pixel/pixel_box.h"
#include "pixel/pixel_codec.h"

// What a strategy did. A strategy that does not apply changes nothing; one
// that failed (ran out of memory) may have written part of the destination,
// and the copy fails with it.
enum class CopyResult { Copied, DoesNotApply, Failed };

// Everything one copy works with.
struct CopyJob {
  const PixelBox& destBox;
  const PixelBox& sourceBox;
  PixelCodec& dest;
  PixelCodec& source;
  FilterWord filter;

  DWORD kind() const { return filter & 0xFF; }
  bool SameSize() const {
    return dest.width == source.width && dest.height == source.height && dest.depth == source.depth;
  }
  // Values pass through in gamma space when both sides are gamma encoded.
  void PassGammaThrough() {
    if (dest.gamma && source.gamma) dest.gamma = source.gamma = false;
  }
};

// A row of FloatColor, allocated without throwing; null when memory ran out.
std::unique_ptr<FloatColor[]> NewRow(size_t count);
// The same, zero-filled.
std::unique_ptr<FloatColor[]> NewZeroRow(size_t count);

CopyResult RawRowCopy(CopyJob& job);
CopyResult ArgbWordCopy(CopyJob& job);
CopyResult ConvertingRowCopy(CopyJob& job);
CopyResult UnscaledCopy(CopyJob& job);
CopyResult NearestScale(CopyJob& job);
CopyResult HalveBox2D(CopyJob& job);
CopyResult HalveBox3D(CopyJob& job);
CopyResult BilinearScale(CopyJob& job);
CopyResult TrilinearScale(CopyJob& job);
CopyResult TentScale2D(CopyJob& job);
CopyResult TentScale3D(CopyJob& job);
