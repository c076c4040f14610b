#include "platform/pixel_buffer.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/row_bands.h"

namespace {

constexpr uint64_t kHugePage = uint64_t{2} << 20;
// Pictures below this are quick to touch: no thread is worth starting.
constexpr uint64_t kPreparedPictureBytes = uint64_t{16} << 20;
// Memory left for recycling: the last few buffers.
constexpr std::size_t kKeptBuffers = 2;

uint64_t RoundToHugePages(uint64_t bytes) {
  return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// Fresh anonymous pages are zero and cost nothing until touched. The mapping
// is made one huge page larger and trimmed to a 2 MiB-aligned window.
BYTE* MapHugePages(uint64_t bytes) {
  uint64_t rounded = RoundToHugePages(bytes);
  void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  uintptr_t end = start + rounded + kHugePage;
  if (end > aligned + rounded)
    munmap(reinterpret_cast<void*>(aligned + rounded), end - aligned - rounded);
  madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
  return reinterpret_cast<BYTE*>(aligned);
}

void Unmap(BYTE* data, uint64_t bytes) {
  if (bytes >= kHugePage) {
    munmap(data, RoundToHugePages(bytes));
  } else {
    std::free(data);
  }
}

// Writes fault pages in without changing what they hold (so a decoder may be
// writing the same range), one huge page at a time, until `stop` is set.
// Forward for a decoder's target, which fills from the top; backward for a
// texture's memory, which its fill faults in from the top meanwhile, so the
// two meet rather than race over the same pages.
enum class FaultOrder { Forward, Backward };

void FaultIn(BYTE* data, uint64_t bytes, FaultOrder order, const std::atomic<bool>& stop) {
  for (uint64_t done = 0; done < bytes && !stop.load(std::memory_order_relaxed);
       done += kHugePage) {
    const uint64_t step = bytes - done < kHugePage ? bytes - done : kHugePage;
    BYTE* start = order == FaultOrder::Forward ? data + done : data + bytes - done - step;
    if (madvise(start, step, MADV_POPULATE_WRITE) != 0) return;
  }
}

// Zeroes whole huge pages on every core.
void Clear(BYTE* data, uint64_t rounded) {
  ForRowBands(static_cast<uint32_t>(rounded / kHugePage), rounded,
              [data](uint32_t first, uint32_t end) {
                std::memset(data + first * kHugePage, 0, (end - first) * kHugePage);
              });
}

struct KeptBuffer {
  BYTE* data;
  uint64_t rounded;  // bytes mapped
  bool dirty;        // written since it was mapped
};

// The buffers kept for recycling and the one helper thread that faults
// memory in. A prepared buffer is kept at once and may be taken while the
// helper still works on it: nobody waits for the helper, except to unmap
// memory it may be touching, and then for one huge page at the most.
class RecycledMemory {
 public:
  ~RecycledMemory() {
    StopHelper();
    for (const KeptBuffer& kept : kept_) munmap(kept.data, kept.rounded);
  }

  BYTE* Take(uint64_t bytes) {
    const uint64_t rounded = RoundToHugePages(bytes);
    KeptBuffer found{nullptr, 0, false};
    {
      const std::lock_guard<std::mutex> guard(lock_);
      for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
        if (kept->rounded != rounded) continue;
        found = *kept;
        kept_.erase(kept);
        break;
      }
    }
    // A warm buffer clears in a fraction of the time fresh pages take.
    if (found.dirty) Clear(found.data, found.rounded);
    return found.data;
  }

  void Keep(BYTE* data, uint64_t bytes, bool dirty) {
    KeptBuffer dropped{nullptr, 0, false};
    {
      const std::lock_guard<std::mutex> guard(lock_);
      if (kept_.size() == kKeptBuffers) {
        dropped = kept_.front();
        kept_.erase(kept_.begin());
      }
      kept_.push_back({data, RoundToHugePages(bytes), dirty});
    }
    if (dropped.data != nullptr) {
      StopHelper();
      munmap(dropped.data, dropped.rounded);
    }
  }

  void Prepare(BYTE* target, uint64_t targetBytes, uint64_t spareBytes) {
    StopHelper();
    BYTE* spare = MapHugePages(spareBytes);
    if (spare != nullptr) Keep(spare, spareBytes, false);
    const uint64_t spareRounded = RoundToHugePages(spareBytes);
    stop_ = false;
    try {
      helper_ = std::thread([this, target, targetBytes, spare, spareRounded] {
        FaultIn(target, targetBytes, FaultOrder::Forward, stop_);
        if (spare != nullptr) FaultIn(spare, spareRounded, FaultOrder::Backward, stop_);
      });
    } catch (const std::system_error&) {
      // No thread to be had: the memory is touched where it is used.
    }
  }

  // Before memory the helper may be touching is unmapped.
  void StopHelper() {
    if (!helper_.joinable()) return;
    stop_ = true;
    helper_.join();
  }

 private:
  std::mutex lock_;
  std::vector<KeptBuffer> kept_;
  std::thread helper_;
  std::atomic<bool> stop_{false};
};

RecycledMemory& Recycled() {
  static RecycledMemory memory;
  return memory;
}

}  // namespace

PixelBuffer::~PixelBuffer() {
  Free();
}

void PixelBuffer::Free() {
  if (data_ == nullptr) return;
  if (recycled_) {
    Recycled().Keep(data_, size_, true);
  } else {
    Unmap(data_, size_);
  }
  data_ = nullptr;
  size_ = 0;
}

HRESULT PixelBuffer::Allocate(uint64_t bytes, PixelRecycling recycling) {
  if (bytes > kMaxPixelBufferBytes) return E_OUTOFMEMORY;
  const bool recycled = recycling == PixelRecycling::Recycled && bytes >= kHugePage;
  BYTE* memory = recycled ? Recycled().Take(bytes) : nullptr;
  if (memory == nullptr) {
    memory = bytes >= kHugePage ? MapHugePages(bytes)
                                : static_cast<BYTE*>(std::calloc(1, bytes == 0 ? 1 : bytes));
  }
  if (memory == nullptr) return E_OUTOFMEMORY;
  Free();
  data_ = memory;
  size_ = bytes;
  recycled_ = recycled;
  return S_OK;
}

void PrepareForDecodedPicture(BYTE* target, uint64_t targetBytes, uint64_t textureBytes) {
  if (target == nullptr || textureBytes < kPreparedPictureBytes ||
      textureBytes > kMaxPixelBufferBytes) {
    return;
  }
  Recycled().Prepare(target, targetBytes, textureBytes);
}
