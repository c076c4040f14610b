/*
 * Manages what an ImageRecord owns and what it points at. The destructor and ResetRecord free
 * owned pixel and palette buffers, then delete the level and face chains iteratively.
 * RecordPointsInto walks every face and each face's levels, asking whether any pixel or palette
 * pointer lies inside a given byte range.
 */
#include "image/image_record.h"

#include "image/pixel_allocation.h"

namespace {

// Detaches and frees a chain one record at a time; a file may hold thousands of
// levels, so recursion through the destructors could exhaust the stack.
void FreeChain(ImageRecord* record, ImageRecord* ImageRecord::*link) {
  while (record != nullptr) {
    ImageRecord* next = record->*link;
    // Unlinking first means the deleted record's own ResetRecord sees an empty chain here, leaving
    // it only its buffers and its other chain to free.
    record->*link = nullptr;
    delete record;
    record = next;
  }
}

}  // namespace

ImageRecord::~ImageRecord() {
  ResetRecord(*this);
}

void ResetRecord(ImageRecord& record) {
  // Only buffers this record allocated are freed; pointers into file bytes are simply dropped.
  if (record.ownsPixels) FreePixelBuffer(record.pixels);
  if (record.ownsPalette) FreePixelBuffer(record.palette);
  record.pixels = nullptr;
  record.palette = nullptr;
  record.ownsPixels = FALSE;
  record.ownsPalette = FALSE;
  FreeChain(record.nextLevel, &ImageRecord::nextLevel);
  FreeChain(record.nextFace, &ImageRecord::nextFace);
  record.nextLevel = nullptr;
  record.nextFace = nullptr;
}

namespace {

bool Within(const BYTE* pointer, const BYTE* begin, std::size_t size) {
  // The range is half-open, so a pointer one past the end does not count.
  return pointer != nullptr && pointer >= begin && pointer < begin + size;
}

bool LevelsPointInto(const ImageRecord* level, const BYTE* begin, std::size_t size) {
  for (; level != nullptr; level = level->nextLevel) {
    if (Within(level->pixels, begin, size) || Within(level->palette, begin, size)) return true;
  }
  return false;
}

}  // namespace

bool RecordPointsInto(const ImageRecord& record, const void* bytes, std::size_t size) {
  const auto* begin = static_cast<const BYTE*>(bytes);
  // Each face record is also that face's first level, so checking its level chain covers it too.
  for (const ImageRecord* face = &record; face != nullptr; face = face->nextFace) {
    if (LevelsPointInto(face, begin, size)) return true;
  }
  return false;
}
