/*
 * Keeps a cursor on the buffer byte where the next pixel goes. The constructor puts it at the
 * first pixel of the file's first row. WriteRaw and WriteRun copy pixels forward or backward along
 * the row. Advance moves the cursor, and at a row's end StartRow places it in the next row.
 */
#include "image/tga_pixel_writer.h"

#include <cstddef>
#include <cstring>

TgaPixelWriter::TgaPixelWriter(BYTE* buffer, UINT width, UINT height, UINT pixelBytes, bool topDown,
                               bool rightToLeft)
    : buffer_(buffer),
      width_(width),
      height_(height),
      pixelBytes_(pixelBytes),
      topDown_(topDown),
      rightToLeft_(rightToLeft) {
  StartRow();
}

void TgaPixelWriter::WriteRaw(const BYTE* pixels, UINT count) {
  if (!rightToLeft_) {
    std::memcpy(out_, pixels, std::size_t{count} * pixelBytes_);
  } else {
    for (UINT i = 0; i < count; ++i) {
      std::memcpy(out_ - std::ptrdiff_t{i} * pixelBytes_, pixels + i * pixelBytes_, pixelBytes_);
    }
  }
  Advance(count);
}

void TgaPixelWriter::WriteRun(const BYTE* pixel, UINT count) {
  const std::ptrdiff_t step = rightToLeft_ ? -std::ptrdiff_t{pixelBytes_} : pixelBytes_;
  BYTE* out = out_;
  for (UINT i = 0; i < count; ++i, out += step) std::memcpy(out, pixel, pixelBytes_);
  Advance(count);
}

void TgaPixelWriter::StartRow() {
  if (Done()) return;
  // A bottom-up file's row 0 lands in the buffer's last row: with height 4, file row 1 goes to
  // buffer row 2.
  const UINT bufferRow = topDown_ ? row_ : height_ - 1 - row_;
  const std::size_t rowBytes = std::size_t{width_} * pixelBytes_;
  out_ = buffer_ + bufferRow * rowBytes + (rightToLeft_ ? rowBytes - pixelBytes_ : 0);
  column_ = 0;
}

void TgaPixelWriter::Advance(UINT count) {
  column_ += count;
  out_ += (rightToLeft_ ? -std::ptrdiff_t{1} : 1) * std::ptrdiff_t{count} * pixelBytes_;
  if (column_ == width_) {
    ++row_;
    StartRow();
  }
}
