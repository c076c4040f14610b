// Pixel buffers start zero-filled, whether their memory is fresh, left by an
// earlier texture or prepared on another thread, and preparing never changes
// what a decoder is writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/pixel_buffer.h"

namespace {

constexpr uint64_t kPicture = uint64_t{24} << 20;

bool AllZero(const PixelBuffer& buffer) {
  return std::all_of(buffer.data(), buffer.data() + buffer.size(), [](BYTE b) { return b == 0; });
}

TEST(PixelBuffer, RecycledMemoryStartsZeroFilled) {
  const uint64_t sizes[] = {100, uint64_t{3} << 20, kPicture + 12345};
  for (uint64_t bytes : sizes) {
    BYTE* first = nullptr;
    {
      PixelBuffer texture;
      ASSERT_EQ(texture.Allocate(bytes, PixelRecycling::Recycled), S_OK);
      EXPECT_TRUE(AllZero(texture));
      std::memset(texture.data(), 0xA5, texture.size());
      first = texture.data();
    }
    PixelBuffer again;
    ASSERT_EQ(again.Allocate(bytes, PixelRecycling::Recycled), S_OK);
    if (bytes >= kPicture) {
      EXPECT_EQ(again.data(), first) << "the memory is recycled";
    }
    EXPECT_EQ(again.size(), bytes);
    EXPECT_TRUE(AllZero(again)) << bytes;
  }
  PixelBuffer fresh;
  EXPECT_EQ(fresh.Allocate(kMaxPixelBufferBytes + 1, PixelRecycling::Recycled), E_OUTOFMEMORY);
}

// A buffer is taken at once, while the helper may still be faulting it in and
// the target: what the decoder and the texture's user write stays.
TEST(PixelBuffer, PreparingForADecodedPictureKeepsItsBytes) {
  const auto pattern = [](uint64_t i) { return static_cast<BYTE>((i >> 12) | 1); };
  const auto holds = [&](const PixelBuffer& buffer) {
    bool same = true;
    for (uint64_t i = 0; i < kPicture; i += 4096) same = same && buffer.data()[i] == pattern(i);
    return same;
  };
  PixelBuffer target;
  ASSERT_EQ(target.Allocate(kPicture), S_OK);
  for (uint64_t i = 0; i < kPicture; i += 4096) target.data()[i] = pattern(i);
  PrepareForDecodedPicture(target.data(), kPicture, kPicture);
  PixelBuffer texture;
  ASSERT_EQ(texture.Allocate(kPicture, PixelRecycling::Recycled), S_OK);
  EXPECT_TRUE(AllZero(texture));
  for (uint64_t i = 0; i < kPicture; i += 4096) texture.data()[i] = pattern(i);
  // Preparing again first stops the helper of the last picture.
  PixelBuffer other;
  ASSERT_EQ(other.Allocate(kPicture), S_OK);
  PrepareForDecodedPicture(other.data(), kPicture, kPicture);
  EXPECT_TRUE(holds(target));
  EXPECT_TRUE(holds(texture));
}

}  // namespace
