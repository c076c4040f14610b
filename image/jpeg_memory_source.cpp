/*
 * Serves a libjpeg decoder from file bytes already in memory. UseJpegMemorySource allocates a
 * JpegMemorySource in the decoder's permanent pool and installs the callbacks with an empty
 * buffer. The decoder's first read therefore calls FillInputBuffer, which hands over the whole
 * file once. Later fills return a two-byte end-of-image marker with a warning. The caller's bytes
 * must stay valid while the decoder reads.
 */
#include "image/jpeg_memory_source.h"

#include <jerror.h>

namespace {

// What a decoder gets once the file is used up: the end-of-image marker.
constexpr JOCTET EndOfImage[2] = {0xFF, JPEG_EOI};

struct JpegMemorySource {
  jpeg_source_mgr manager;  // first, so the decoder's pointer is ours
  const BYTE* bytes;
  UINT count;
  // Set after the file has been handed over; every later fill returns the end-of-image marker.
  bool fileHanded;
};

// Nothing to set up or release: the struct lives in the decoder's pool and the bytes belong to the
// caller.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr decoder) {
  auto* source = reinterpret_cast<JpegMemorySource*>(decoder->src);
  if (!source->fileHanded) {
    source->fileHanded = true;
    source->manager.next_input_byte = source->bytes;
    source->manager.bytes_in_buffer = source->count;
    return TRUE;
  }
  // WARNMS reports through the error manager and lets decoding continue.
  WARNMS(decoder, JWRN_JPEG_EOF);
  // Each further request refills the same two bytes, so repeated reads past the end keep ending
  // the picture.
  source->manager.next_input_byte = EndOfImage;
  source->manager.bytes_in_buffer = sizeof(EndOfImage);
  return TRUE;
}

// Skips within what is buffered, never past its end; the next read then asks
// for more.
void SkipInputData(j_decompress_ptr decoder, long byteCount) {
  jpeg_source_mgr* source = decoder->src;
  if (byteCount <= 0) return;
  // Once the whole file is buffered, a skip past its end just empties the buffer, and the next
  // read gets the end-of-image marker.
  const auto skipped = static_cast<std::size_t>(byteCount) < source->bytes_in_buffer
                           ? static_cast<std::size_t>(byteCount)
                           : source->bytes_in_buffer;
  source->next_input_byte += skipped;
  source->bytes_in_buffer -= skipped;
}

}  // namespace

void UseJpegMemorySource(j_decompress_ptr decoder, const BYTE* bytes, UINT count) {
  // JPOOL_PERMANENT memory lasts until the decoder is destroyed, so this struct needs no separate
  // free.
  auto* source = static_cast<JpegMemorySource*>((*decoder->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(decoder), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
  source->manager.init_source = InitSource;
  source->manager.fill_input_buffer = FillInputBuffer;
  source->manager.skip_input_data = SkipInputData;
  source->manager.resync_to_restart = jpeg_resync_to_restart;
  source->manager.term_source = TermSource;
  // An empty buffer forces the first read through FillInputBuffer.
  source->manager.next_input_byte = nullptr;
  source->manager.bytes_in_buffer = 0;
  source->bytes = bytes;
  source->count = count;
  source->fileHanded = false;
  decoder->src = &source->manager;
}
