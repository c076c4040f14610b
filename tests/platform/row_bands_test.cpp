// Rows shared between threads are each worked on exactly once, in bands that
// together cover them, however the rows and bytes fall.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/row_bands.h"

namespace {

TEST(RowBands, WorksOnEveryRowOnce) {
  struct Case {
    std::uint32_t rows;
    std::uint64_t bytes;
  };
  const Case cases[] = {
      {0, 0},      {1, std::uint64_t{1} << 30},    {7, std::uint64_t{64} << 20},
      {1000, 100}, {4097, std::uint64_t{1} << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    auto visits = std::make_unique<std::atomic<int>[]>(c.rows + 1);
    std::atomic<int> calls{0};
    ForRowBands(c.rows, c.bytes, [&](std::uint32_t first, std::uint32_t end) {
      ++calls;
      EXPECT_LE(first, end);
      for (std::uint32_t row = first; row < end; ++row) ++visits[row];
    });
    EXPECT_GE(calls.load(), 1);
    int wrong = 0;
    for (std::uint32_t row = 0; row < c.rows; ++row) wrong += visits[row] != 1;
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
