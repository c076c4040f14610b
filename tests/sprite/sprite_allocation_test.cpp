// A draw outside a batch, once the state blocks exist, allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/sprite/sprite_fixture.h"

// The sanitizers bring their own operator new; counting is left to the plain
// build.
#if defined(__SANITIZE_ADDRESS__)
#define LUMAGRID_OWN_OPERATOR_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMAGRID_OWN_OPERATOR_NEW 0
#endif
#endif
#ifndef LUMAGRID_OWN_OPERATOR_NEW
#define LUMAGRID_OWN_OPERATOR_NEW 1
#endif

namespace {
// Counts every call to the replacement operator new; atomic, so increments from any thread are all
// counted.
std::atomic<long> allocations{0};
}  // namespace

#if LUMAGRID_OWN_OPERATOR_NEW
// Replaces the global allocating operator new only when no sanitizer is active; each call is
// counted before taking memory from malloc, and a size of zero asks for one byte so a non-null
// pointer comes back.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Both delete forms free with std::free, matching the malloc above.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
#endif

namespace {

class SpriteAllocationTest : public SpriteTest {
 protected:
  void SetUp() override { MakeDevice("", 64, 64); }
};

TEST_F(SpriteAllocationTest, DrawOutsideABatchAllocatesNothing) {
  // Without the replacement the counter never moves, so the test is skipped rather than passing
  // without measuring.
  if (!LUMAGRID_OWN_OPERATOR_NEW) GTEST_SKIP() << "allocations are counted in the plain build";
  IDirect3DTexture9* texture = MakeTexture(16, 16, D3DFMT_A8R8G8B8, [](UINT, UINT) { return ~0u; });
  const RECT rect{0, 0, 8, 8};
  const FloatPair scaling{2.0f, 2.0f}, translation{3.0f, 4.0f};
  // The first draw is left out of the count, since it is the one that brings the state blocks into
  // existence.
  ASSERT_EQ(sprite->DrawImage(texture, &rect, &scaling, nullptr, 0.5f, &translation, ~0u), S_OK);
  const long before = allocations.load();
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(sprite->DrawImage(texture, &rect, &scaling, nullptr, 0.5f, &translation, ~0u), S_OK);
  }
  // None of the ten identical draws may have gone through operator new.
  EXPECT_EQ(allocations.load() - before, 0);
  texture->Release();
}

}  // namespace
