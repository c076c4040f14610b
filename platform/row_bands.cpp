#include "platform/row_bands.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

// Below this much memory per band a thread's start costs more than it saves.
constexpr std::uint64_t kBytesPerBand = std::uint64_t{4} << 20;
constexpr unsigned kMaxBands = 8;

unsigned Cores() {
  // Asked once: the C library reads it from a file in /sys on every call.
  static const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBands);
  return cores;
}

}  // namespace

void ForRowBands(std::uint32_t rows, std::uint64_t bytes,
                 const std::function<void(std::uint32_t, std::uint32_t)>& work) {
  const auto wanted =
      static_cast<unsigned>(std::min<std::uint64_t>(bytes / kBytesPerBand, kMaxBands));
  const unsigned bands = std::min({Cores(), std::max(wanted, 1u), std::max(rows, 1u)});
  const auto bandStart = [rows, bands](unsigned band) {
    return static_cast<std::uint32_t>(std::uint64_t{rows} * band / bands);
  };
  std::vector<std::thread> helpers;
  unsigned launched = 1;
  for (; launched < bands; ++launched) {
    try {
      helpers.emplace_back(work, bandStart(launched), bandStart(launched + 1));
    } catch (const std::exception&) {
      break;  // no thread to be had: this thread does the remaining bands
    }
  }
  work(0, bandStart(1));
  if (launched < bands) work(bandStart(launched), rows);
  for (std::thread& helper : helpers) helper.join();
}
