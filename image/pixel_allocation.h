// The one way the readers obtain pixel and palette buffers.
#pragma once

#include <cstdint>

#include "image/image_record.h"
#include "platform/win32_types.h"

// No single pixel buffer is larger than the largest texture the runtime makes
// (16384 x 16384 at 4 bytes), so a tiny file claiming a huge picture costs nothing.
constexpr std::uint64_t MaxPixelBufferBytes = std::uint64_t{1} << 30;

// Null when the size is 0, above MaxPixelBufferBytes, or memory is short. Large
// buffers are aligned to 2 MiB and asked for huge pages: first touches of fresh
// memory are several times faster that way.
BYTE* AllocatePixelBuffer(std::uint64_t bytes);

// Same, with every byte zero; untouched pages of a large buffer stay unmapped.
BYTE* AllocateZeroedPixelBuffer(std::uint64_t bytes);

void FreePixelBuffer(const void* buffer);

// Checks a buffer size computed from a file header: E_FAIL when it does not fit
// the 32-bit fields of an image record, E_OUTOFMEMORY when it exceeds
// MaxPixelBufferBytes, S_OK otherwise.
HRESULT CheckPixelBufferSize(std::uint64_t bytes);

// While one lives on a thread, the pictures decoded there become textures.
class TextureDecodeScope {
 public:
  TextureDecodeScope();
  ~TextureDecodeScope();
  TextureDecodeScope(const TextureDecodeScope&) = delete;
  TextureDecodeScope& operator=(const TextureDecodeScope&) = delete;

 private:
  bool outer_;
};

// Called by a reader once record.pixels is allocated and before it decodes
// into them: in a TextureDecodeScope, a large picture of a format that fills
// 32-bit textures has the idle core fault its buffer in ahead of the decoder
// and prepare the texture's memory meanwhile.
void PrepareForTexture(const ImageRecord& record);
