// Zero-filled memory for a picture: the pixels of a surface or volume, or what
// a window shows. Buffers above 2 MiB are 2 MiB-aligned and backed by
// transparent huge pages, which makes their first touch many times faster.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

// No single pixel buffer is larger than this (a 16384 x 16384 texture of
// 4-byte pixels); larger requests fail at once.
constexpr uint64_t kMaxPixelBufferBytes = uint64_t{1} << 30;

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  ~PixelBuffer();

  // E_OUTOFMEMORY when bytes exceed the limit or the memory is not there.
  HRESULT Allocate(uint64_t bytes);

  BYTE* data() const { return data_; }
  uint64_t size() const { return size_; }

 private:
  BYTE* data_ = nullptr;
  uint64_t size_ = 0;
};
