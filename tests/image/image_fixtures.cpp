/*
 * Builds the bytes of small BMP, headerless bitmap, TGA and DDS files from field structs, so tests
 * can hand readers exact headers. DibHeaderBytes writes either the 12-byte core layout or a
 * 40-byte layout, which it extends with masks and zero padding up to headerSize. BmpFile puts the
 * 14-byte file header in front of that output and appends the caller's bytes.
 */
#include "tests/image/image_fixtures.h"

ByteBuilder DibHeaderBytes(const BitmapHeader& header) {
  ByteBuilder bytes;
  // Size 12 selects the core layout: the 4-byte size and then four 16-bit fields, 12 bytes in all.
  if (header.headerSize == 12) {
    return bytes.U32(12)
        .U16(header.width)
        .U16(header.height)
        .U16(header.planes)
        .U16(header.bitCount);
  }
  // This fixed part is 40 bytes, and the two zero fields and the two 2835 values are written
  // whatever the struct holds.
  bytes.U32(header.headerSize)
      .U32(header.width)
      .U32(header.height)
      .U16(header.planes)
      .U16(header.bitCount)
      .U32(header.compression)
      .U32(0)
      .U32(2835)
      .U32(2835)
      .U32(header.colorsUsed)
      .U32(0);
  // A mask goes in only while a whole one still fits: size 40 takes none, 52 takes three, and 56
  // or more takes all four.
  for (int i = 0; i < 4 && bytes.Size() + 4 <= header.headerSize; ++i) bytes.U32(header.masks[i]);
  // A header shorter than the information header keeps only its size field
  // and what fits.
  if (bytes.Size() > header.headerSize) return bytes.Truncate(header.headerSize);
  return bytes.Zeros(header.headerSize - bytes.Size());
}

std::vector<std::uint8_t> BmpFile(const BitmapHeader& header,
                                  const std::vector<std::uint8_t>& tableAndPixels) {
  const std::vector<std::uint8_t> dib = DibHeaderBytes(header).Get();
  // The default 40-byte header with 4 pixel bytes gives a stored size of 58 and a data offset of
  // 54.
  const std::uint32_t size = static_cast<std::uint32_t>(14 + dib.size() + tableAndPixels.size());
  ByteBuilder file;
  file.Text("BM").U32(size).U32(0).U32(static_cast<std::uint32_t>(14 + dib.size()));
  std::vector<std::uint8_t> bytes = file.Get();
  bytes.insert(bytes.end(), dib.begin(), dib.end());
  bytes.insert(bytes.end(), tableAndPixels.begin(), tableAndPixels.end());
  return bytes;
}

ByteBuilder TgaHeaderBytes(const TgaHeaderFields& header) {
  ByteBuilder bytes;
  // 18 bytes in all; the two 16-bit fields after the map entry size are always zero.
  return bytes.U8(header.idLength)
      .U8(header.mapType)
      .U8(header.imageType)
      .U16(header.firstIndex)
      .U16(header.mapLength)
      .U8(header.mapEntryBits)
      .U16(0)
      .U16(0)
      .U16(header.width)
      .U16(header.height)
      .U8(header.pixelBits)
      .U8(header.descriptor);
}

std::vector<std::uint8_t> DdsFile(const DdsHeaderFields& header, std::size_t dataBytes) {
  ByteBuilder bytes;
  bytes.Text("DDS ")
      .U32(124)
      .U32(header.flags)
      .U32(header.height)
      .U32(header.width)
      .U32(0)
      .U32(header.depth)
      .U32(header.levels)
      .Zeros(44)
      .U32(header.pixelFormatSize)
      .U32(header.pixelFlags)
      .U32(header.fourCC)
      .U32(header.bitCount);
  for (std::uint32_t mask : header.masks) bytes.U32(mask);
  bytes.U32(0x1000).U32(header.caps2).Zeros(12).Zeros(dataBytes);
  return bytes.Get();
}
