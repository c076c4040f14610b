// Test helper: turns a decoded image record into 8-bit RGBA, and reads
// reference PNG files the same way, so decoded pictures can be compared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/image_record.h"

struct RgbaPicture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> pixels;  // red, green, blue, alpha; rows top first
};

// False for a format the helper does not know.
bool RecordToRgba(const ImageRecord& record, RgbaPicture* picture);

// Reads every stored pixel byte of the first record (rows of whole bytes per
// pixel) and returns their sum, so a record pointing outside its bytes shows up
// under the sanitizer.
std::uint64_t SumStoredBytes(const ImageRecord& record);

// Reads a PNG file as 8-bit RGBA with libpng; false if it cannot.
bool ReadPngAsRgba(const std::string& path, RgbaPicture* picture);

// Reads a PNG file with the low-level libpng interface as plain 8-bit RGBA,
// with the gamma correction the PNG reader applies (display gamma 2.2 for a
// file with a gAMA chunk and no sRGB chunk).
bool ReadPngAsCorrectedRgba(const std::string& path, RgbaPicture* picture);

// Reads a whole file.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// The largest difference of any channel, or 256 when the sizes differ.
unsigned MaxChannelDifference(const RgbaPicture& a, const RgbaPicture& b, bool compareAlpha);
