/*
 * Allocates and frees reader buffers under a size cap. Small sizes use malloc, and large ones use
 * 2 MiB-aligned memory with a huge-page hint; every kind is released with free. A thread-local
 * flag, set by nested TextureDecodeScope objects, decides whether PrepareForTexture passes a
 * freshly allocated 32-bit picture on to PrepareForDecodedPicture.
 */
#include "image/pixel_allocation.h"

#include <sys/mman.h>

#include <cstdlib>

#include "platform/pixel_buffer.h"

namespace {

// 2 << 20 is 2,097,152 bytes, one huge page.
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

thread_local bool decodingForTexture = false;

}  // namespace

// Saves the enclosing value so that a nested scope, when destroyed, restores it rather than
// clearing the flag.
TextureDecodeScope::TextureDecodeScope() : outer_(decodingForTexture) {
  decodingForTexture = true;
}

TextureDecodeScope::~TextureDecodeScope() {
  decodingForTexture = outer_;
}

void PrepareForTexture(const ImageRecord& record) {
  const bool fills32Bits = record.format == D3DFMT_X8R8G8B8 || record.format == D3DFMT_A8R8G8B8 ||
                           record.format == D3DFMT_R8G8B8;
  if (!decodingForTexture || !fills32Bits || record.pixels == nullptr) return;
  // Texture size is always 4 bytes a pixel, whatever the record's pitch: 1000 x 500 gives
  // 2,000,000 bytes.
  const std::uint64_t texture = std::uint64_t{record.width} * record.height * 4;
  // The texture's rows are 4 bytes a pixel; the record's may be fewer.
  PrepareForDecodedPicture(const_cast<BYTE*>(record.pixels),
                           std::uint64_t{record.rowPitch} * record.height, texture);
}

BYTE* AllocatePixelBuffer(std::uint64_t bytes) {
  if (bytes == 0 || bytes > MaxPixelBufferBytes) return nullptr;
  const auto size = static_cast<std::size_t>(bytes);
  // Sizes below one huge page take malloc; larger ones are aligned to it so the madvise range
  // starts on a huge-page boundary.
  if (size < HugePageBytes) return static_cast<BYTE*>(std::malloc(size));
  void* buffer = nullptr;
  if (posix_memalign(&buffer, HugePageBytes, size) != 0) return nullptr;
  // The result of madvise is ignored; the buffer is returned either way.
  madvise(buffer, size, MADV_HUGEPAGE);
  return static_cast<BYTE*>(buffer);
}

BYTE* AllocateZeroedPixelBuffer(std::uint64_t bytes) {
  if (bytes == 0 || bytes > MaxPixelBufferBytes) return nullptr;
  // calloc takes large blocks straight from the kernel, already zero, so pages
  // a sparse decoder never writes are never touched.
  return static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(bytes), 1));
}

void FreePixelBuffer(const void* buffer) {
  std::free(const_cast<void*>(buffer));
}

HRESULT CheckPixelBufferSize(std::uint64_t bytes) {
  // Every size above UINT32_MAX is also above the cap, so checking it first makes such headers
  // report E_FAIL rather than E_OUTOFMEMORY.
  if (bytes > UINT32_MAX) return E_FAIL;
  if (bytes > MaxPixelBufferBytes) return E_OUTOFMEMORY;
  return S_OK;
}
