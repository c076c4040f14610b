#include "image/jpeg_reader.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

void ReadRows(jpeg_decompress_struct& decoder, ImageRecord& record, BYTE* buffer) {
  constexpr JDIMENSION MaxRowsPerCall = 16;
  JSAMPROW rows[MaxRowsPerCall];
  while (decoder.output_scanline < decoder.output_height) {
    const JDIMENSION first = decoder.output_scanline;
    const JDIMENSION wanted = decoder.output_height - first < MaxRowsPerCall
                                  ? decoder.output_height - first
                                  : MaxRowsPerCall;
    for (JDIMENSION i = 0; i < wanted; ++i) {
      rows[i] = buffer + std::size_t{first + i} * record.rowPitch;
    }
    const JDIMENSION read = jpeg_read_scanlines(&decoder, rows, wanted);
    if (record.format == D3DFMT_X8R8G8B8) {
      for (JDIMENSION i = 0; i < read; ++i) ClearTopBytes(rows[i], record.width);
    }
  }
}

// Runs between the saved return point and the library calls: no objects with
// destructors live here, so the jump back leaves nothing undone.
HRESULT Decode(JpegDecode& state, ImageRecord& record, const BYTE* bytes, UINT count) {
  jpeg_decompress_struct& decoder = state.decoder;
  decoder.err = jpeg_std_error(&state.errors.base);
  state.errors.base.error_exit = ErrorExit;
  state.errors.base.output_message = OutputMessage;
  state.errors.headerRead = false;
  if (setjmp(state.errors.returnPoint) != 0) {
    jpeg_destroy_decompress(&decoder);
    return E_FAIL;
  }
  jpeg_create_decompress(&decoder);
  UseJpegMemorySource(&decoder, bytes, count);
  jpeg_read_header(&decoder, TRUE);
  state.errors.headerRead = true;
  if (!MmxAvailable()) decoder.dct_method = JDCT_IFAST;
  const HRESULT output = ChooseOutput(decoder, record);
  if (FAILED(output) || !record.decodePixels) {
    jpeg_destroy_decompress(&decoder);
    return output;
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
  ReadRows(decoder, record, buffer);
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return S_OK;
}

}  // namespace

HRESULT ReadJpegFile(ImageRecord& record, const BYTE* bytes, UINT count) {
  if (bytes == nullptr || count == 0) return E_FAIL;
  JpegDecode state = {};
  return Decode(state, record, bytes, count);
}
