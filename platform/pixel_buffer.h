// Zero-filled memory for a picture: the pixels of a surface or volume, or what
// a window shows. Buffers above 2 MiB are 2 MiB-aligned and backed by
// transparent huge pages, which makes their first touch many times faster.
// First touches are still the dearest part of showing a large picture, so
// buffers that are written whole (textures) recycle each other's memory, and
// a decoder can have the idle core fault memory in while it works.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

// No single pixel buffer is larger than this (a 16384 x 16384 texture of
// 4-byte pixels); larger requests fail at once.
constexpr uint64_t kMaxPixelBufferBytes = uint64_t{1} << 30;

// Whether a buffer takes and leaves memory for recycling: worth it for
// pictures that are written whole soon after (textures), not for those that
// may never be touched (depth buffers) or should not hold memory while other
// pictures are made (render targets).
enum class PixelRecycling { Fresh, Recycled };

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  ~PixelBuffer();

  // E_OUTOFMEMORY when bytes exceed the limit or the memory is not there.
  HRESULT Allocate(uint64_t bytes, PixelRecycling recycling = PixelRecycling::Fresh);

  BYTE* data() const { return data_; }
  uint64_t size() const { return size_; }

 private:
  void Free();

  BYTE* data_ = nullptr;
  uint64_t size_ = 0;
  bool recycled_ = false;
};

// For a decoder about to write `targetBytes` at `target`, the source of a
// texture of `textureBytes`: on another thread, faults the target in ahead of
// the decoder (its contents unchanged), then prepares a zeroed, faulted-in
// buffer for the texture's recycled allocation. Small pictures are left alone.
void PrepareForDecodedPicture(BYTE* target, uint64_t targetBytes, uint64_t textureBytes);
