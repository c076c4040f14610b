// Small image files built in the tests: bitmap, TGA and DDS headers.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/image/byte_builder.h"

struct BitmapHeader {
  std::int32_t width = 1;
  std::int32_t height = 1;
  unsigned bitCount = 24;
  unsigned compression = 0;
  unsigned colorsUsed = 0;
  unsigned headerSize = 40;
  unsigned planes = 1;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

// An information header (and masks, as far as the header size reaches).
ByteBuilder DibHeaderBytes(const BitmapHeader& header);

// A whole BMP file: file header, information header, the given colour table and
// pixel data.
std::vector<std::uint8_t> BmpFile(const BitmapHeader& header,
                                  const std::vector<std::uint8_t>& tableAndPixels);

struct TgaHeaderFields {
  unsigned idLength = 0;
  unsigned mapType = 0;
  unsigned imageType = 2;
  unsigned firstIndex = 0;
  unsigned mapLength = 0;
  unsigned mapEntryBits = 0;
  unsigned width = 1;
  unsigned height = 1;
  unsigned pixelBits = 24;
  unsigned descriptor = 0x20;  // top row first
};

ByteBuilder TgaHeaderBytes(const TgaHeaderFields& header);

struct DdsHeaderFields {
  std::uint32_t flags = 0;
  std::uint32_t width = 4;
  std::uint32_t height = 4;
  std::uint32_t depth = 0;
  std::uint32_t levels = 0;
  std::uint32_t pixelFormatSize = 32;
  std::uint32_t pixelFlags = 0x40;
  std::uint32_t fourCC = 0;
  std::uint32_t bitCount = 32;
  std::uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0};
  std::uint32_t caps2 = 0;
};

// The 128-byte header, followed by dataBytes zero bytes.
std::vector<std::uint8_t> DdsFile(const DdsHeaderFields& header, std::size_t dataBytes);
