/*
 * Validates the filter word, builds one codec for each side of the copy, prepares the destination
 * codec for the source, then offers the job to each copy strategy in a fixed order until one
 * copies or fails. Source gamma, destination gamma and destination dither come from bits of the
 * filter word and replace whatever the caller's boxes said. The two codecs are members of the
 * copier that live for one Copy call only and are released after it on every path. An allocation
 * failure thrown while strategies run becomes E_FAIL.
 */
#include "pixel/surface_copier.h"

#include <new>

#include "pixel/copy_strategies.h"
#include "pixel/create_pixel_codec.h"

namespace {

using Strategy = CopyResult (*)(CopyJob&);

// Tried in this order; the first that applies makes the copy.
constexpr Strategy kStrategies[] = {
    RawRowCopy, ArgbWordCopy,  ConvertingRowCopy, UnscaledCopy, NearestScale, HalveBox2D,
    HalveBox3D, BilinearScale, TrilinearScale,    TentScale2D,  TentScale3D,
};

// A kind outside ScaleNone..ScaleBox is refused, and so is any word at or above
// kFirstInvalidFilterWord, whatever its kind.
bool FilterWordValid(FilterWord filter) {
  const DWORD kind = FilterKindOf(filter);
  return kind >= ScaleNone && kind <= ScaleBox && filter < kFirstInvalidFilterWord;
}

// Any axis with no extent makes the box empty, so a single-slice box needs back equal to front +
// 1.
bool IsEmpty(const PixelBounds& box) {
  return box.right <= box.left || box.bottom <= box.top || box.back <= box.front;
}

}  // namespace

HRESULT SurfaceCopier::Copy(const PixelBox& destination, const PixelBox& source,
                            FilterWord filter) {
  if (!FilterWordValid(filter)) return D3DERR_INVALIDCALL;
  HRESULT result;
  // std::bad_alloc thrown by codec creation or by a strategy is caught here and becomes E_FAIL.
  try {
    result = RunStrategies(destination, source, filter);
  } catch (const std::bad_alloc&) {
    result = E_FAIL;
  }
  // Reset on every path, so no codec keeps pointing at the caller's pixels between calls.
  destCodec_.reset();
  sourceCodec_.reset();
  return result;
}

HRESULT SurfaceCopier::RunStrategies(const PixelBox& destination, const PixelBox& source,
                                     FilterWord filter) {
  PixelBox dest = destination;
  PixelBox from = source;
  // The caller's boxes are copied first, so overwriting their gamma and dither fields does not
  // change the arguments.
  from.gamma = (filter & GammaSource) != 0;
  dest.gamma = (filter & GammaDestination) != 0;
  dest.dither = (filter & DitherOnWrite) != 0;

  destCodec_ = CreatePixelCodec(dest);
  sourceCodec_ = CreatePixelCodec(from);
  // A null codec means the format has no member that can handle it.
  if (!destCodec_ || !sourceCodec_) return E_FAIL;
  // This has to run before any strategy, because it sets sourceDomain, workRow and bothGamma,
  // which encoding then reads.
  const HRESULT prepared = destCodec_->PrepareConversion(*sourceCodec_);
  if (FAILED(prepared)) return prepared;
  // Nothing to write; and nothing to scale from when the source is empty.
  if (IsEmpty(dest.box)) return S_OK;
  if (IsEmpty(from.box)) return E_FAIL;

  CopyJob job{dest, from, *destCodec_, *sourceCodec_, filter};
  // Copied or Failed ends the search. Any other result passes the job on to the next strategy.
  for (Strategy strategy : kStrategies) {
    const CopyResult result = strategy(job);
    if (result == CopyResult::Copied) return S_OK;
    if (result == CopyResult::Failed) return E_FAIL;
  }
  // Reached only when no strategy applied to this pair of boxes and formats.
  return E_FAIL;
}
