// Arbitrary bytes through the whole reader chain, pixels decoded, and every
// stored byte of every record read back.
#include <cstddef>
#include <cstdint>

#include "fuzz/picture_size_limit.h"
#include "image/load_image_record.h"
#include "pixel/format_table.h"

namespace {

// Reads the rows of every record so a record pointing outside the input shows
// up under the sanitizer. Block and pair formats are read as whole slices.
std::uint64_t ReadBack(const ImageRecord& record) {
  std::uint64_t sum = 0;
  for (const ImageRecord* face = &record; face != nullptr; face = face->nextFace) {
    for (const ImageRecord* level = face; level != nullptr; level = level->nextLevel) {
      if (level->pixels == nullptr) continue;
      const std::uint64_t bytes =
          level->slicePitch != 0
              ? std::uint64_t{level->slicePitch} * level->depth
              : std::uint64_t{level->rowPitch} * (level->height - 1) +
                    std::uint64_t{level->width} * LookupPixelFormat(level->format).bitsPerPixel / 8;
      for (std::uint64_t i = 0; i < bytes; ++i) sum += level->pixels[i];
      if (level->palette != nullptr) {
        for (int i = 0; i < 1024; ++i) sum += level->palette[i];
      }
    }
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > UINT32_MAX || DeclaresHugePicture(data, size)) return 0;
  ImageRecord record;
  ImageInfo info;
  if (SUCCEEDED(LoadImageRecord(record, data, static_cast<UINT>(size), &info, TRUE))) {
    volatile std::uint64_t sink = ReadBack(record);
    (void)sink;
  }
  return 0;
}
