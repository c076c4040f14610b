// Copies the pixels of one box into another, converting the format and, when
// the sizes differ, scaling with the filter the filter word names.
#pragma once

#include <memory>

#include "pixel/filter_word.h"
#include "pixel/pixel_box.h"
#include "pixel/pixel_codec.h"

class SurfaceCopier {
 public:
  // S_OK; D3DERR_INVALIDCALL for a bad filter word; E_FAIL when no way of
  // copying applies or a format has no codec; E_OUTOFMEMORY when the
  // destination's conversion row cannot be allocated.
  HRESULT Copy(const PixelBox& destination, const PixelBox& source, FilterWord filter);

 private:
  HRESULT RunStrategies(const PixelBox& destination, const PixelBox& source, FilterWord filter);

  std::unique_ptr<PixelCodec> sourceCodec_;
  std::unique_ptr<PixelCodec> destCodec_;
};
