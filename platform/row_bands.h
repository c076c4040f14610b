// Work over the rows of a large picture shared between the processor's cores:
// copying, filling or clearing a photograph's pixels is quicker on all of
// them, and each row is independent of the others.
#pragma once

#include <cstdint>
#include <functional>

// Runs work(first, end) over the rows [0, rows) in bands, one per core (up
// to eight), when the rows hold enough bytes for another thread to pay for
// itself; otherwise, or when no thread can be had, on the calling thread.
// Returns when every band is done.
void ForRowBands(std::uint32_t rows, std::uint64_t bytes,
                 const std::function<void(std::uint32_t, std::uint32_t)>& work);
