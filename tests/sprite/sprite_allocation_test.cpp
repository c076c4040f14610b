// A draw outside a batch, once the state blocks exist, allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/sprite/sprite_fixture.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

class SpriteAllocationTest : public SpriteTest {
 protected:
  void SetUp() override { MakeDevice("", 64, 64); }
};

TEST_F(SpriteAllocationTest, DrawOutsideABatchAllocatesNothing) {
  IDirect3DTexture9* texture = MakeTexture(16, 16, D3DFMT_A8R8G8B8, [](UINT, UINT) { return ~0u; });
  const RECT rect{0, 0, 8, 8};
  const FloatPair scaling{2.0f, 2.0f}, translation{3.0f, 4.0f};
  ASSERT_EQ(sprite->DrawImage(texture, &rect, &scaling, nullptr, 0.5f, &translation, ~0u), S_OK);
  const long before = allocations.load();
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(sprite->DrawImage(texture, &rect, &scaling, nullptr, 0.5f, &translation, ~0u), S_OK);
  }
  EXPECT_EQ(allocations.load() - before, 0);
  texture->Release();
}

}  // namespace
