// The ways the surface copier can move pixels from one box to another, tried
// in the order declared here. Each returns S_OK when it made the copy and
// E_FAIL when it does not apply (or ran out of memory midway).
#pragma once

#include <memory>

#include "pixel/filter_word.h"
#include "pixel/pixel_box.h"
#include "pixel/pixel_codec.h"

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

HRESULT RawRowCopy(CopyJob& job);
HRESULT ArgbWordCopy(CopyJob& job);
HRESULT ConvertingRowCopy(CopyJob& job);
HRESULT UnscaledCopy(CopyJob& job);
HRESULT NearestScale(CopyJob& job);
HRESULT HalveBox2D(CopyJob& job);
HRESULT HalveBox3D(CopyJob& job);
HRESULT BilinearScale(CopyJob& job);
HRESULT TrilinearScale(CopyJob& job);
HRESULT TentScale2D(CopyJob& job);
HRESULT TentScale3D(CopyJob& job);
