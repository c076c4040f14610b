/*
 * Reads a TGA file into an image record. The 18-byte header is read and checked, and for
 * colour-mapped images the colour map becomes a 256-entry palette. The pixels are then either used
 * where they lie in the file bytes or decoded into an allocated buffer through the local writer
 * class. A record whose decodePixels is false gets only format, size and pitch, with pixels
 * pointing at the file's pixel data. Formats that claim alpha fall back to their opaque twin when
 * no pixel uses it.
 */
#include "image/tga_reader.h"

#include <cstdint>
#include <cstring>

#include "image/little_endian.h"
#include "image/pixel_allocation.h"

namespace {

// ReadHeader reads offsets 0 through 17 of the header but skips bytes 8 to 11.
constexpr UINT HeaderSize = 18;
// The low two bits of the image type give its kind: 1 is colour-mapped and 3 is grey. Any other
// non-zero kind reaches the true-colour switch in ChooseFormat, and kind 0 is refused by
// IsConsistent.
constexpr BYTE KindMask = 0x03;
constexpr BYTE RunLengthBit = 0x08;
constexpr BYTE KindColourMapped = 1;
constexpr BYTE KindGrey = 3;
constexpr BYTE TopToBottomBit = 0x20;
constexpr BYTE RightToLeftBit = 0x10;
constexpr BYTE RunPacketBit = 0x80;
constexpr UINT PaletteEntries = 256;

struct TgaHeader {
  UINT idLength;
  BYTE mapType;
  BYTE imageType;
  UINT firstIndex;
  UINT mapLength;
  UINT mapEntryBits;
  UINT width;
  UINT height;
  UINT pixelBits;
  BYTE descriptor;
};

// All fields are bytes or little-endian 16-bit values, so width and height are at most 65535.
TgaHeader ReadHeader(const BYTE* bytes) {
  return {bytes[0],
          bytes[1],
          bytes[2],
          ReadLe16(bytes + 3),
          ReadLe16(bytes + 5),
          bytes[7],
          ReadLe16(bytes + 12),
          ReadLe16(bytes + 14),
          bytes[16],
          bytes[17]};
}

bool IsMapEntrySize(UINT bits) {
  return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Colour-mapped images are accepted only with 8-bit indices and a map present. Among true-colour
// depths, the 16-bit one keeps its top bit as alpha and the 15-bit one does not.
D3DFORMAT ChooseFormat(const TgaHeader& header) {
  const BYTE kind = header.imageType & KindMask;
  if (kind == KindColourMapped) {
    return header.pixelBits == 8 && header.mapType == 1 ? D3DFMT_P8 : D3DFMT_UNKNOWN;
  }
  if (kind == KindGrey) {
    if (header.pixelBits == 8) return D3DFMT_L8;
    // Grey with an alpha byte after each grey byte.
    return header.pixelBits == 16 ? D3DFMT_A8L8 : D3DFMT_UNKNOWN;
  }
  switch (header.pixelBits) {
    case 15:
      return D3DFMT_X1R5G5B5;
    case 16:
      return D3DFMT_A1R5G5B5;
    case 24:
      return D3DFMT_R8G8B8;
    case 32:
      return D3DFMT_A8R8G8B8;
    default:
      return D3DFMT_UNKNOWN;
  }
}

// Refuses any type bit other than the kind and run-length bits, a zero kind, an empty image, and a
// present map with an entry size ReadMapEntry cannot read. With mapType 0 the entry size goes
// unchecked, yet mapLength still counts toward the data offset.
bool IsConsistent(const TgaHeader& header) {
  if (header.mapType > 1) return false;
  if ((header.imageType & ~(KindMask | RunLengthBit)) != 0) return false;
  if ((header.imageType & KindMask) == 0) return false;
  if (header.width == 0 || header.height == 0) return false;
  if (header.mapType == 1 && !IsMapEntrySize(header.mapEntryBits)) return false;
  return ChooseFormat(header) != D3DFMT_UNKNOWN;
}

// Widens a 5-bit channel to 8 bits.
BYTE Widen5(UINT value) {
  // Repeats the top bits in the low ones so that 0 stays 0 and 31 becomes 255. For example, 31<<3
  // is 248 and 31>>2 is 7, giving 255; 16 gives 128|4 = 132.
  return static_cast<BYTE>((value << 3) | (value >> 2));
}

// Output is R, G, B, A. A 16-bit entry holds five bits each of red, green and blue from high to
// low, and bit 15 is alpha only in 16-bit entries. 24- and 32-bit entries are stored blue first,
// so their bytes are reversed.
void ReadMapEntry(const BYTE* entry, UINT bits, BYTE* out) {
  if (bits == 15 || bits == 16) {
    const UINT value = ReadLe16(entry);
    out[0] = Widen5((value >> 10) & 0x1F);
    out[1] = Widen5((value >> 5) & 0x1F);
    out[2] = Widen5(value & 0x1F);
    out[3] = (bits == 15 || (value & 0x8000)) ? 255 : 0;
    return;
  }
  out[0] = entry[2];
  out[1] = entry[1];
  out[2] = entry[0];
  out[3] = bits == 32 ? entry[3] : 255;
}

HRESULT ReadPalette(ImageRecord& record, const TgaHeader& header, const BYTE* map) {
  // A map reaching past entry 255 is refused; for example, firstIndex 200 with 100 entries fails.
  // Entries outside the map stay opaque white from the memset.
  if (header.firstIndex + header.mapLength > PaletteEntries) return E_FAIL;
  BYTE* palette = AllocatePixelBuffer(PaletteEntries * 4);
  if (palette == nullptr) return E_OUTOFMEMORY;
  // The record takes the buffer at once, before any later step can fail.
  record.palette = palette;
  record.ownsPalette = TRUE;
  std::memset(palette, 255, PaletteEntries * 4);
  const UINT entryBytes = (header.mapEntryBits + 7) / 8;
  BYTE anyAlpha = 0;
  BYTE* stored = palette + header.firstIndex * 4;
  for (UINT i = 0; i < header.mapLength; ++i) {
    ReadMapEntry(map + i * entryBytes, header.mapEntryBits, stored + i * 4);
    anyAlpha |= stored[i * 4 + 3];
  }
  // A map whose alpha is zero throughout carries no alpha at all.
  if (anyAlpha == 0) {
    for (UINT i = 0; i < header.mapLength; ++i) stored[i * 4 + 3] = 255;
  }
  return S_OK;
}

// Writes decoded pixels in the file's pixel order into a top-first buffer.
class TgaPixelWriter {
 public:
  TgaPixelWriter(BYTE* buffer, const TgaHeader& header, UINT pixelBytes)
      : buffer_(buffer),
        width_(header.width),
        height_(header.height),
        pixelBytes_(pixelBytes),
        topDown_(header.descriptor & TopToBottomBit),
        rightToLeft_(header.descriptor & RightToLeftBit) {
    StartRow();
  }

  bool Done() const { return row_ == height_; }
  // Pixels left in the current row.
  UINT RowRemaining() const { return width_ - column_; }

  void WriteRaw(const BYTE* pixels, UINT count) {
    if (!rightToLeft_) {
      std::memcpy(out_, pixels, std::size_t{count} * pixelBytes_);
    } else {
      for (UINT i = 0; i < count; ++i) {
        std::memcpy(out_ - std::ptrdiff_t{i} * pixelBytes_, pixels + i * pixelBytes_, pixelBytes_);
      }
    }
    Advance(count);
  }

  void WriteRun(const BYTE* pixel, UINT count) {
    const std::ptrdiff_t step = rightToLeft_ ? -std::ptrdiff_t{pixelBytes_} : pixelBytes_;
    BYTE* out = out_;
    for (UINT i = 0; i < count; ++i, out += step) std::memcpy(out, pixel, pixelBytes_);
    Advance(count);
  }

 private:
  void StartRow() {
    if (Done()) return;
    const UINT bufferRow = topDown_ ? row_ : height_ - 1 - row_;
    const std::size_t rowBytes = std::size_t{width_} * pixelBytes_;
    out_ = buffer_ + bufferRow * rowBytes + (rightToLeft_ ? rowBytes - pixelBytes_ : 0);
    column_ = 0;
  }
  void Advance(UINT count) {
    column_ += count;
    out_ += (rightToLeft_ ? -std::ptrdiff_t{1} : 1) * std::ptrdiff_t{count} * pixelBytes_;
    if (column_ == width_) {
      ++row_;
      StartRow();
    }
  }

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

// Copies one row at a time and refuses the stream when the bytes left cannot fill the current row.
HRESULT DecodeRaw(TgaPixelWriter& writer, const BYTE* data, std::uint64_t available,
                  UINT pixelBytes) {
  while (!writer.Done()) {
    const UINT count = writer.RowRemaining();
    if (available < std::uint64_t{count} * pixelBytes) return E_FAIL;
    writer.WriteRaw(data, count);
    data += std::size_t{count} * pixelBytes;
    available -= std::uint64_t{count} * pixelBytes;
  }
  return S_OK;
}

// A packet that runs past the end of a row goes on in the next row, as many
// writers store them; nothing is written past the image.
HRESULT DecodeRunLength(TgaPixelWriter& writer, const BYTE* data, std::uint64_t available,
                        UINT pixelBytes) {
  // The low seven bits of a packet byte plus one give 1 to 128 pixels. A run packet is followed by
  // one pixel that is repeated, and a raw packet by count pixels: 0x85 is a run of 6, and 0x02 is
  // three raw pixels.
  while (!writer.Done()) {
    if (available == 0) return E_FAIL;
    const BYTE packet = *data++;
    --available;
    UINT count = (packet & 0x7F) + 1u;
    const bool isRun = packet & RunPacketBit;
    const std::uint64_t needed = std::uint64_t{isRun ? 1 : count} * pixelBytes;
    if (available < needed) return E_FAIL;
    const BYTE* pixels = data;
    data += needed;
    available -= needed;
    // Splits a packet at row ends: with 2 pixels left in a row, a run of 6 writes 2, then 4 in the
    // next row. Pixels beyond the last row are dropped.
    while (count > 0 && !writer.Done()) {
      const UINT part = count < writer.RowRemaining() ? count : writer.RowRemaining();
      if (isRun) {
        writer.WriteRun(pixels, part);
      } else {
        writer.WriteRaw(pixels, part);
        pixels += std::size_t{part} * pixelBytes;
      }
      count -= part;
    }
  }
  return S_OK;
}

// ORs the chosen byte of every pixel, then tests the mask once.
bool AnyBitSet(const BYTE* pixels, std::uint64_t pixelCount, UINT pixelBytes, UINT byteIndex,
               BYTE mask) {
  BYTE any = 0;
  for (std::uint64_t i = 0; i < pixelCount; ++i) any |= pixels[i * pixelBytes + byteIndex];
  return (any & mask) != 0;
}

// Formats that claim alpha fall back to their opaque twin when no pixel uses it.
D3DFORMAT CheckAlpha(D3DFORMAT format, const BYTE* pixels, std::uint64_t pixelCount) {
  // Alpha is byte 3 of each 4-byte pixel and bit 7 of byte 1 of each 2-byte pixel, both
  // little-endian.
  if (format == D3DFMT_A8R8G8B8 && !AnyBitSet(pixels, pixelCount, 4, 3, 0xFF)) {
    return D3DFMT_X8R8G8B8;
  }
  if (format == D3DFMT_A1R5G5B5 && !AnyBitSet(pixels, pixelCount, 2, 1, 0x80)) {
    return D3DFMT_X1R5G5B5;
  }
  return format;
}

HRESULT DecodePixels(ImageRecord& record, const TgaHeader& header, const BYTE* data,
                     std::uint64_t available, UINT pixelBytes) {
  // Computed in 64 bits: 65535 by 65535 pixels at 4 bytes would overflow 32 bits.
  const std::uint64_t pixelCount = std::uint64_t{header.width} * header.height;
  const std::uint64_t size = pixelCount * pixelBytes;
  const bool runLength = header.imageType & RunLengthBit;
  // Every 128 pixels cost at least one packet byte and one pixel: a stream too
  // short for the picture is refused before anything is allocated.
  const HRESULT sizeCheck = CheckPixelBufferSize(size);
  if (FAILED(sizeCheck)) return sizeCheck;
  // For example, 1000 pixels of 3 bytes need at least 8 packets of 4 bytes each, so 32 bytes.
  const std::uint64_t minimum =
      runLength ? (pixelCount + 127) / 128 * (1 + std::uint64_t{pixelBytes}) : size;
  if (available < minimum) return E_FAIL;
  BYTE* buffer = AllocatePixelBuffer(size);
  if (buffer == nullptr) return E_OUTOFMEMORY;
  record.pixels = buffer;
  record.ownsPixels = TRUE;
  TgaPixelWriter writer(buffer, header, pixelBytes);
  return runLength ? DecodeRunLength(writer, data, available, pixelBytes)
                   : DecodeRaw(writer, data, available, pixelBytes);
}

}  // namespace

HRESULT ReadTgaFile(ImageRecord& record, const BYTE* bytes, UINT count) {
  if (count < HeaderSize) return E_FAIL;
  const TgaHeader header = ReadHeader(bytes);
  if (!IsConsistent(header)) return E_FAIL;
  // The image ID follows the header and the colour map follows the ID. The offsets are 64-bit so
  // header values cannot wrap.
  const std::uint64_t mapOffset = HeaderSize + header.idLength;
  const std::uint64_t mapBytes = std::uint64_t{header.mapLength} * ((header.mapEntryBits + 7) / 8);
  const std::uint64_t dataOffset = mapOffset + mapBytes;
  // Everything before the pixel data, the colour map included, must lie inside the file;
  // ReadPalette reads the map without checking again.
  if (dataOffset > count) return E_FAIL;
  const D3DFORMAT format = ChooseFormat(header);
  // The palette is read only when pixels are decoded, so a record that only describes the file
  // gets none.
  if (format == D3DFMT_P8 && record.decodePixels) {
    const HRESULT palette = ReadPalette(record, header, bytes + mapOffset);
    if (FAILED(palette)) return palette;
  }
  const UINT pixelBytes = (header.pixelBits + 7) / 8;
  const BYTE* data = bytes + dataOffset;
  const std::uint64_t available = count - dataOffset;
  record.format = format;
  record.pixels = data;
  // Rows are packed with no padding. width × pixelBytes fits in 32 bits because IsConsistent
  // limits pixelBytes to 4.
  record.rowPitch = header.width * pixelBytes;
  record.slicePitch = 0;
  record.width = header.width;
  record.height = header.height;
  record.depth = 1;
  if (!record.decodePixels) return S_OK;
  const std::uint64_t pixelCount = std::uint64_t{header.width} * header.height;
  // Raw data stored top row first and left to right already has the buffer's layout. The record
  // keeps pointing into the file bytes once they are shown to hold every pixel.
  const bool inPlace = !(header.imageType & RunLengthBit) && (header.descriptor & TopToBottomBit) &&
                       !(header.descriptor & RightToLeftBit);
  if (inPlace) {
    if (available < pixelCount * pixelBytes) return E_FAIL;
  } else {
    // Cleared so that if DecodePixels fails before allocating, the record does not hold the
    // undecoded file bytes as its pixels.
    record.pixels = nullptr;
    const HRESULT decoded = DecodePixels(record, header, data, available, pixelBytes);
    if (FAILED(decoded)) return decoded;
  }
  // Runs on the final pixels, whether they are in place or decoded.
  record.format = CheckAlpha(format, record.pixels, pixelCount);
  return S_OK;
}
