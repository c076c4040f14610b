#include "platform/pixel_buffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

constexpr uint64_t kHugePage = uint64_t{2} << 20;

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

}  // namespace

PixelBuffer::~PixelBuffer() {
  if (data_ != nullptr) Unmap(data_, size_);
}

HRESULT PixelBuffer::Allocate(uint64_t bytes) {
  if (bytes > kMaxPixelBufferBytes) return E_OUTOFMEMORY;
  BYTE* memory = bytes >= kHugePage ? MapHugePages(bytes)
                                    : static_cast<BYTE*>(std::calloc(1, bytes == 0 ? 1 : bytes));
  if (memory == nullptr) return E_OUTOFMEMORY;
  if (data_ != nullptr) Unmap(data_, size_);
  data_ = memory;
  size_ = bytes;
  return S_OK;
}
