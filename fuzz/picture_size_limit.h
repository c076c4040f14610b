// Inputs that declare a huge picture in a few bytes (a run-length bitmap that
// ends at once, say) are valid and decode, but take longer than a fuzz run
// allows under the sanitizers. The fuzzers read the header first and pass
// over them; the decoders' size checks are exercised all the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/load_image_record.h"

constexpr std::uint64_t FuzzMaxPicturePixels = std::uint64_t{1} << 22;

inline bool DeclaresHugePicture(const std::uint8_t* data, std::size_t size) {
  ImageRecord record;
  ImageInfo info = {};
  if (FAILED(LoadImageRecord(record, data, static_cast<UINT>(size), &info, FALSE))) return false;
  const std::uint64_t depth = info.depth == 0 ? 1 : info.depth;
  return std::uint64_t{info.width} * info.height * depth > FuzzMaxPicturePixels;
}
