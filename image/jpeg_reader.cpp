#include "image/jpeg_reader.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include <jpeglib.h>

#include "image/jpeg_memory_source.h"
#include "image/pixel_allocation.h"
#include "include/mmx_available.h"

namespace {

// The library reports errors through error_exit, which must not return: ours
// jumps back to the reader. Library messages are formatted but never shown.
struct JpegErrorManager {
  jpeg_error_mgr base;  // first, so the library's pointer is ours
  std::jmp_buf returnPoint;
  bool headerRead;
};

void OutputMessage(j_common_ptr decoder) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(decoder->err);
  if (!errors->headerRead) return;
  char message[JMSG_LENGTH_MAX];
  (*decoder->err->format_message)(decoder, message);
}

[[noreturn]] void ErrorExit(j_common_ptr decoder) {
  (*decoder->err->output_message)(decoder);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(decoder->err)->returnPoint, 1);
}

// Everything a decode needs across the jump; plain data, nothing to destroy.
struct JpegDecode {
  jpeg_decompress_struct decoder;
  JpegErrorManager errors;
};

void SetUpErrors(JpegDecode& state) {
  state.decoder.err = jpeg_std_error(&state.errors.base);
  state.errors.base.error_exit = ErrorExit;
  state.errors.base.output_message = OutputMessage;
  state.errors.headerRead = false;
}

// The caller has set the return point for errors.
void ReadHeader(JpegDecode& state, const BYTE* bytes, UINT count) {
  jpeg_decompress_struct& decoder = state.decoder;
  jpeg_create_decompress(&decoder);
  UseJpegMemorySource(&decoder, bytes, count);
  jpeg_read_header(&decoder, TRUE);
  state.errors.headerRead = true;
}

// Grey stays one byte per pixel; colour is decoded straight into 32-bit
// blue, green, red, X pixels.
HRESULT ChooseOutput(jpeg_decompress_struct& decoder, ImageRecord& record) {
  jpeg_calc_output_dimensions(&decoder);
  if (decoder.out_color_components == 1) {
    record.format = D3DFMT_L8;
  } else if (decoder.out_color_components == 3 && decoder.out_color_space == JCS_RGB) {
    record.format = D3DFMT_X8R8G8B8;
    decoder.out_color_space = JCS_EXT_BGRX;
  } else {
    return E_FAIL;
  }
  const std::uint64_t rowPitch =
      std::uint64_t{decoder.output_width} * (record.format == D3DFMT_L8 ? 1 : 4);
  const HRESULT size = CheckPixelBufferSize(rowPitch * decoder.output_height);
  if (FAILED(size)) return size;
  record.width = decoder.output_width;
  record.height = decoder.output_height;
  record.depth = 1;
  record.rowPitch = static_cast<UINT>(rowPitch);
  record.slicePitch = 0;
  return S_OK;
}

// The library fills the X byte with FF; the record's pixels keep it 0.
void ClearTopBytes(BYTE* row, UINT pixels) {
  for (UINT x = 0; x < pixels; ++x, row += 4) {
    std::uint32_t pixel;
    std::memcpy(&pixel, row, 4);
    pixel &= 0x00FFFFFF;
    std::memcpy(row, &pixel, 4);
  }
}

// Decodes the rows from the decoder's next one up to `end`.
void ReadRows(jpeg_decompress_struct& decoder, const ImageRecord& record, BYTE* buffer,
              JDIMENSION end) {
  constexpr JDIMENSION MaxRowsPerCall = 16;
  JSAMPROW rows[MaxRowsPerCall];
  while (decoder.output_scanline < end) {
    const JDIMENSION first = decoder.output_scanline;
    const JDIMENSION wanted = end - first < MaxRowsPerCall ? end - first : MaxRowsPerCall;
    for (JDIMENSION i = 0; i < wanted; ++i) {
      rows[i] = buffer + std::size_t{first + i} * record.rowPitch;
    }
    const JDIMENSION read = jpeg_read_scanlines(&decoder, rows, wanted);
    if (record.format == D3DFMT_X8R8G8B8) {
      for (JDIMENSION i = 0; i < read; ++i) ClearTopBytes(rows[i], record.width);
    }
  }
}

// A large picture of one scan decodes on two threads: this one from the top,
// a second from a row three quarters down, reached by skipping, which only
// entropy-decodes the rows before it (most of a photograph's decode, but
// less than all of it). The split rows are the same bytes a single decode
// writes.
constexpr std::uint64_t kSplitPixels = std::uint64_t{4} << 20;

JDIMENSION SplitRow(const jpeg_decompress_struct& decoder) {
  const bool large = std::uint64_t{decoder.output_width} * decoder.output_height >= kSplitPixels;
  if (!large || jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&decoder)) ||
      std::thread::hardware_concurrency() < 2) {
    return decoder.output_height;
  }
  return decoder.output_height / 4 * 3;
}

// The rows from `first` down, decoded by a decoder of its own on the calling
// thread with the upper rows' transform. Runs between its return point and
// the library calls: no objects with destructors live here, so the jump back
// leaves nothing undone.
HRESULT DecodeLowerRows(const BYTE* bytes, UINT count, const ImageRecord& record, BYTE* buffer,
                        JDIMENSION first, J_DCT_METHOD transform) {
  JpegDecode state = {};
  jpeg_decompress_struct& decoder = state.decoder;
  SetUpErrors(state);
  if (setjmp(state.errors.returnPoint) != 0) {
    jpeg_destroy_decompress(&decoder);
    return E_FAIL;
  }
  ReadHeader(state, bytes, count);
  decoder.dct_method = transform;
  if (record.format == D3DFMT_X8R8G8B8) decoder.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&decoder);
  jpeg_skip_scanlines(&decoder, first);
  ReadRows(decoder, record, buffer, decoder.output_height);
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return S_OK;
}

// Starts decoding the rows from `split` down on another thread; false when
// no thread is to be had.
bool StartLowerRows(std::thread& lower, HRESULT& result, const BYTE* bytes, UINT count,
                    const ImageRecord& record, JDIMENSION split, J_DCT_METHOD transform) {
  auto* buffer = const_cast<BYTE*>(record.pixels);
  try {
    lower = std::thread([&result, bytes, count, &record, buffer, split, transform] {
      result = DecodeLowerRows(bytes, count, record, buffer, split, transform);
    });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// The two halves of a decode each run between their own return point and the
// library calls: no objects with destructors live there, so the jump back
// leaves nothing undone. The other thread, when there is one, is started and
// joined between them.

// Reads the header and, unless only the header was asked for (S_FALSE, the
// decoder closed), starts decompressing into a new pixel buffer.
HRESULT BeginDecode(JpegDecode& state, ImageRecord& record, const BYTE* bytes, UINT count) {
  jpeg_decompress_struct& decoder = state.decoder;
  SetUpErrors(state);
  if (setjmp(state.errors.returnPoint) != 0) {
    jpeg_destroy_decompress(&decoder);
    return E_FAIL;
  }
  ReadHeader(state, bytes, count);
  if (!MmxAvailable()) decoder.dct_method = JDCT_IFAST;
  const HRESULT output = ChooseOutput(decoder, record);
  if (FAILED(output) || !record.decodePixels) {
    jpeg_destroy_decompress(&decoder);
    return FAILED(output) ? output : S_FALSE;
  }
  jpeg_start_decompress(&decoder);
  BYTE* buffer = AllocatePixelBuffer(std::uint64_t{record.rowPitch} * record.height);
  if (buffer == nullptr) {
    jpeg_destroy_decompress(&decoder);
    return E_OUTOFMEMORY;
  }
  record.pixels = buffer;
  record.ownsPixels = TRUE;
  PrepareForTexture(record);
  return S_OK;
}

// Decodes the rows up to `end` and closes the decoder, finishing the file
// when they are all of them.
HRESULT EndDecode(JpegDecode& state, const ImageRecord& record, JDIMENSION end) {
  jpeg_decompress_struct& decoder = state.decoder;
  if (setjmp(state.errors.returnPoint) != 0) {
    jpeg_destroy_decompress(&decoder);
    return E_FAIL;
  }
  ReadRows(decoder, record, const_cast<BYTE*>(record.pixels), end);
  if (end == decoder.output_height) jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return S_OK;
}

}  // namespace

HRESULT ReadJpegFile(ImageRecord& record, const BYTE* bytes, UINT count) {
  if (bytes == nullptr || count == 0) return E_FAIL;
  JpegDecode state = {};
  const HRESULT begun = BeginDecode(state, record, bytes, count);
  if (begun != S_OK) return SUCCEEDED(begun) ? S_OK : begun;
  const JDIMENSION height = state.decoder.output_height;
  const JDIMENSION split = SplitRow(state.decoder);
  std::thread lower;
  HRESULT lowerRows = S_OK;
  const bool shared = split < height && StartLowerRows(lower, lowerRows, bytes, count, record,
                                                       split, state.decoder.dct_method);
  const HRESULT upperRows = EndDecode(state, record, shared ? split : height);
  if (shared) lower.join();
  return FAILED(upperRows) ? upperRows : lowerRows;
}
