// Places the pixels of a TGA image, in the file's pixel order, into a buffer
// whose rows run top first and left to right.
#pragma once

#include "platform/win32_types.h"

class TgaPixelWriter {
 public:
  // topDown: the file's first row is the top row; rightToLeft: each row's
  // first pixel is its rightmost.
  TgaPixelWriter(BYTE* buffer, UINT width, UINT height, UINT pixelBytes, bool topDown,
                 bool rightToLeft);

  bool Done() const { return row_ == height_; }
  // Pixels left in the current row.
  UINT RowRemaining() const { return width_ - column_; }

  // Writes count stored pixels; count is at most RowRemaining().
  void WriteRaw(const BYTE* pixels, UINT count);
  // Writes count copies of one pixel; count is at most RowRemaining().
  void WriteRun(const BYTE* pixel, UINT count);

 private:
  void StartRow();
  void Advance(UINT count);

  BYTE* buffer_;
  UINT width_;
  UINT height_;
  UINT pixelBytes_;
  bool topDown_;
  bool rightToLeft_;
  UINT row_ = 0;
  UINT column_ = 0;
  BYTE* out_ = nullptr;
};
