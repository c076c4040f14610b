#include "platform/png_snapshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/output_file.h"

namespace {

void BgraToRgba(const BYTE* bgra, BYTE* rgba, UINT width, SnapshotAlpha alpha) {
  for (UINT x = 0; x < width; ++x) {
    rgba[4 * x + 0] = bgra[4 * x + 2];
    rgba[4 * x + 1] = bgra[4 * x + 1];
    rgba[4 * x + 2] = bgra[4 * x + 0];
    rgba[4 * x + 3] = alpha == SnapshotAlpha::Keep ? bgra[4 * x + 3] : 255;
  }
}

// The caller reports a failure in its own words: libpng says nothing.
void JumpWithoutMessage(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng reports errors by longjmp back here, so this frame holds nothing
// with a destructor; `row` is the caller's buffer of width * 4 bytes.
bool WritePng(std::FILE* file, const BYTE* bgra, UINT width, UINT height, UINT pitch,
              SnapshotAlpha alpha, BYTE* row) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpWithoutMessage, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (UINT y = 0; y < height; ++y) {
    BgraToRgba(bgra + std::size_t{pitch} * y, row, width, alpha);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngSnapshot(const char* path, const BYTE* bgra, UINT width, UINT height, UINT pitch,
                      SnapshotAlpha alpha) {
  OutputFile output(path);
  std::FILE* file = output.Open();
  if (file == nullptr) return false;
  std::vector<BYTE> row(std::size_t{width} * 4);
  return WritePng(file, bgra, width, height, pitch, alpha, row.data()) && output.Commit();
}
