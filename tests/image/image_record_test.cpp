/*
 * Tests ResetRecord and ImageRecord destruction under the sanitizer build. Borrowed pointers must
 * only be cleared, owned buffers and the face and level chains must be freed, and a very long
 * chain must be destroyed.
 */
#include "image/image_record.h"

#include <gtest/gtest.h>

#include "image/pixel_allocation.h"

namespace {

// The sanitizer build turns a wrong free or a leak in these tests into a failure.
TEST(ImageRecord, PixelsInTheFileBytesAreNotFreed) {
  BYTE fileBytes[16] = {};
  ImageRecord record;
  // Both pointers borrow a stack array while the owns flags stay as constructed, so freeing either
  // of them would be an invalid free.
  record.pixels = fileBytes;
  record.palette = fileBytes;
  ResetRecord(record);
  EXPECT_EQ(record.pixels, nullptr);
  EXPECT_EQ(record.palette, nullptr);
}

TEST(ImageRecord, ResetFreesOwnedBuffersAndEveryChain) {
  ImageRecord record;
  record.pixels = AllocatePixelBuffer(64);
  record.ownsPixels = TRUE;
  record.palette = AllocatePixelBuffer(1024);
  record.ownsPalette = TRUE;
  ImageRecord* face = &record;
  for (int f = 0; f < 6; ++f) {
    // Face 0 is the record itself, and each face gets two linked levels, giving six faces of three
    // levels each.
    if (f > 0) face = face->nextFace = new ImageRecord;
    ImageRecord* level = face;
    for (int l = 1; l < 3; ++l) {
      level = level->nextLevel = new ImageRecord;
      level->pixels = AllocatePixelBuffer(16);
      level->ownsPixels = TRUE;
    }
  }
  ResetRecord(record);
  EXPECT_EQ(record.nextLevel, nullptr);
  EXPECT_EQ(record.nextFace, nullptr);
  EXPECT_FALSE(record.ownsPixels);
  EXPECT_FALSE(record.ownsPalette);
}

TEST(ImageRecord, LongLevelChainIsDestroyedWithoutDeepRecursion) {
  auto* record = new ImageRecord;
  ImageRecord* level = record;
  for (int i = 0; i < 1000000; ++i) level = level->nextLevel = new ImageRecord;
  // Deleting the head has to free all million links without using one stack frame per link.
  delete record;
  SUCCEED();
}

}  // namespace
