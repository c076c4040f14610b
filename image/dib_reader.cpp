/*
 * Turns a bitmap that starts with its information header into an ImageRecord. ReadDibData reads
 * the header, and MeasureDib derives the geometry: size, row direction, the offsets of the colour
 * table and the pixels, the source stride and the output pitch. MeasureDib also checks these
 * against count and 32-bit limits. An indexed image has its palette expanded next. Uncompressed
 * top-down rows with whole-byte pixels stay where they lie in the file bytes. All other images are
 * decoded into an owned buffer, either row by row through DibRowDecoder or through the run-length
 * decoders. With decodePixels off, only the format and size are filled in.
 */
#include "image/dib_reader.h"

#include <cstdint>

#include "image/dib_header.h"
#include "image/dib_rle_decoder.h"
#include "image/dib_row_decoder.h"
#include "image/pixel_allocation.h"

namespace {

// The record's palette always has 256 four-byte entries, however many the file stores.
constexpr UINT PaletteEntries = 256;
constexpr UINT PaletteBytes = PaletteEntries * 4;

// Everything the reader derives from the header before touching pixels.
struct DibGeometry {
  DibLayout layout;
  UINT width = 0;
  UINT height = 0;
  bool topDown = false;
  std::uint64_t tableOffset = 0;
  std::uint64_t tableEntries = 0;
  UINT entryBytes = 0;
  std::uint64_t dataOffset = 0;
  // sourceBytesPerRow counts the meaningful bytes of a stored row, and stride is that count
  // rounded to 4, as rows are stored. outputBytesPerRow and rowPitch are the same pair for the
  // record's buffer.
  std::uint64_t sourceBytesPerRow = 0;
  std::uint64_t stride = 0;
  std::uint64_t outputBytesPerRow = 0;
  UINT rowPitch = 0;
};

// Example: 13 becomes 16, while 16 stays 16.
std::uint64_t RoundUpTo4(std::uint64_t value) {
  return (value + 3) & ~std::uint64_t{3};
}

// Example: width 10 takes 2 bytes at 1 bit, 5 bytes at 4 bits and 30 bytes at 24 bits.
std::uint64_t SourceBytesPerRow(UINT width, WORD bitCount) {
  if (bitCount == 1) return (std::uint64_t{width} + 7) / 8;
  if (bitCount == 4) return (std::uint64_t{width} + 1) / 2;
  return std::uint64_t{width} * bitCount / 8;
}

std::uint64_t OutputBytesPerRow(const DibGeometry& geometry, WORD bitCount) {
  // Indices widen to one byte per pixel. Generic masks become four 4-byte floats, 16 bytes per
  // pixel. Other depths keep the stored size.
  if (bitCount == 1 || bitCount == 4) return geometry.width;
  if (geometry.layout.isGenericMasks) return std::uint64_t{16} * geometry.width;
  return geometry.sourceBytesPerRow;
}

HRESULT MeasureDib(const DibHeader& header, UINT count, DibGeometry* geometry) {
  if (header.planes != 1 || !ChooseDibLayout(header, &geometry->layout)) return E_FAIL;
  // Empty or negative sizes describe no picture (and INT_MIN has no magnitude).
  if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN) return E_FAIL;
  geometry->width = static_cast<UINT>(header.width);
  geometry->topDown = header.height < 0;
  // Negating is well defined here because INT32_MIN was refused just above.
  geometry->height = static_cast<UINT>(geometry->topDown ? -header.height : header.height);
  geometry->entryBytes = header.isCore ? 3 : 4;
  geometry->tableEntries = header.colorsUsed;
  // A zero count means the full table for 8 bits or fewer: 2, 16 or 256 entries. Deeper bitmaps
  // with a zero count have no table.
  if (header.colorsUsed == 0 && header.bitCount <= 8) {
    geometry->tableEntries = std::uint64_t{1} << header.bitCount;
  }
  geometry->tableOffset = std::uint64_t{header.headerSize} + header.trailingMaskBytes;
  // Example: a 40-byte header at 8 bits with colorsUsed 0 puts the table at 40 and 256 entries of
  // 4 bytes after it, so pixels start at 1064. The 64-bit sums cannot wrap before the comparison
  // with count.
  geometry->dataOffset = geometry->tableOffset + geometry->tableEntries * geometry->entryBytes;
  if (geometry->dataOffset > count) return E_FAIL;
  geometry->sourceBytesPerRow = SourceBytesPerRow(geometry->width, header.bitCount);
  geometry->stride = RoundUpTo4(geometry->sourceBytesPerRow);
  geometry->outputBytesPerRow = OutputBytesPerRow(*geometry, header.bitCount);
  const std::uint64_t rowPitch = RoundUpTo4(geometry->outputBytesPerRow);
  // The record's pitch and buffer size are 32-bit.
  if (rowPitch * geometry->height > UINT32_MAX) return E_FAIL;
  geometry->rowPitch = static_cast<UINT>(rowPitch);
  return S_OK;
}

bool IsUncompressed(const DibHeader& header) {
  return header.compression == DibRgb || header.compression == DibBitFields;
}

// Where the first stored row starts.
std::uint64_t RowDataOffset(const DibGeometry& geometry) {
  // With skipsFirstByte, each pixel is read one byte later so its colour bytes fall where X8R8G8B8
  // expects them.
  return geometry.dataOffset + (geometry.layout.skipsFirstByte ? 1 : 0);
}

// The last row needs only its meaningful bytes, not its padding. Example: height 2, stride 32, 30
// bytes per row and data at 1064 give an end of 1064 + 32 + 30 = 1126.
bool RowsFit(const DibGeometry& geometry, UINT count) {
  const std::uint64_t end = RowDataOffset(geometry) +
                            (geometry.height - std::uint64_t{1}) * geometry.stride +
                            geometry.sourceBytesPerRow;
  return end <= count;
}

// Looks at the X byte of every 32-bit pixel and stops at the first row where any of them is
// non-zero.
bool AnyFourthByteSet(const BYTE* rows, const DibGeometry& geometry) {
  for (UINT y = 0; y < geometry.height; ++y) {
    const BYTE* row = rows + y * geometry.stride;
    BYTE any = 0;
    for (UINT x = 0; x < geometry.width; ++x) any |= row[4 * x + 3];
    if (any != 0) return true;
  }
  return false;
}

// Stored entries are blue, green, red, reordered here to red, green, blue and made opaque. Core
// entries are 3 bytes and info entries 4. At most 256 entries are read, and slots past the stored
// count become opaque white.
HRESULT ReadPalette(ImageRecord& record, const BYTE* table, const DibGeometry& geometry) {
  BYTE* palette = AllocatePixelBuffer(PaletteBytes);
  if (palette == nullptr) return E_OUTOFMEMORY;
  record.palette = palette;
  record.ownsPalette = TRUE;
  const std::uint64_t taken =
      geometry.tableEntries < PaletteEntries ? geometry.tableEntries : PaletteEntries;
  for (UINT i = 0; i < PaletteEntries; ++i, palette += 4) {
    if (i < taken) {
      const BYTE* entry = table + i * geometry.entryBytes;
      palette[0] = entry[2];
      palette[1] = entry[1];
      palette[2] = entry[0];
      palette[3] = 255;
    } else {
      palette[0] = palette[1] = palette[2] = palette[3] = 255;
    }
  }
  return S_OK;
}

void DecodeRows(const DibHeader& header, const DibGeometry& geometry, const BYTE* rows,
                BYTE* buffer) {
  const DibRowDecoder decoder(header, geometry.layout,
                              static_cast<UINT>(geometry.outputBytesPerRow));
  for (UINT y = 0; y < geometry.height; ++y) {
    // Stored rows run bottom-up unless topDown, so each is written to the mirrored buffer row and
    // buffer row 0 is always the top. Example: with height 3 bottom-up, stored row 0 lands in
    // buffer row 2.
    const UINT bufferRow = geometry.topDown ? y : geometry.height - 1 - y;
    decoder.Decode(rows + y * geometry.stride, buffer + std::size_t{bufferRow} * geometry.rowPitch);
  }
}

HRESULT DecodePixels(ImageRecord& record, const DibHeader& header, const DibGeometry& geometry,
                     const BYTE* bytes, UINT count) {
  const std::uint64_t size = std::uint64_t{geometry.rowPitch} * geometry.height;
  const HRESULT sizeCheck = CheckPixelBufferSize(size);
  if (FAILED(sizeCheck)) return sizeCheck;
  const bool isRle = !IsUncompressed(header);
  // Pixels a run-length stream skips read as index 0, never as stale memory.
  BYTE* buffer = isRle ? AllocateZeroedPixelBuffer(size) : AllocatePixelBuffer(size);
  if (buffer == nullptr) return E_OUTOFMEMORY;
  record.pixels = buffer;
  record.ownsPixels = TRUE;
  const BYTE* data = bytes + RowDataOffset(geometry);
  if (!isRle) {
    DecodeRows(header, geometry, data, buffer);
    return S_OK;
  }
  // A run-length stream may run to the end of the file bytes. Its bounds are checked during
  // decoding rather than by RowsFit.
  const DibRleTarget target = {buffer, geometry.rowPitch, geometry.height, geometry.topDown};
  return header.compression == DibRle8 ? DecodeDibRle8(data, bytes + count, target)
                                       : DecodeDibRle4(data, bytes + count, target);
}

}  // namespace

HRESULT ReadDibData(ImageRecord& record, const BYTE* bytes, UINT count) {
  DibHeader header;
  if (!ReadDibHeader(bytes, count, &header)) return E_FAIL;
  DibGeometry geometry;
  const HRESULT measured = MeasureDib(header, count, &geometry);
  if (FAILED(measured)) return measured;
  // The palette is only built when pixels are wanted, and before any rows are touched.
  if (record.decodePixels && geometry.layout.format == D3DFMT_P8) {
    const HRESULT palette = ReadPalette(record, bytes + geometry.tableOffset, geometry);
    if (FAILED(palette)) return palette;
  }
  const bool uncompressed = IsUncompressed(header);
  if (uncompressed && !RowsFit(geometry, count)) return E_FAIL;
  const BYTE* rows = bytes + RowDataOffset(geometry);
  // Only plain 32-bit RGB is promoted to alpha; bit-field headers keep the format their masks
  // chose.
  if (header.compression == DibRgb && geometry.layout.format == D3DFMT_X8R8G8B8 &&
      AnyFourthByteSet(rows, geometry)) {
    geometry.layout.format = D3DFMT_A8R8G8B8;
  }
  record.format = geometry.layout.format;
  record.rowPitch = geometry.rowPitch;
  record.width = geometry.width;
  record.height = geometry.height;
  record.depth = 1;
  record.slicePitch = 0;
  if (!record.decodePixels) return S_OK;
  // Top-down rows of whole bytes per pixel can be used where they lie.
  if (uncompressed && geometry.topDown && header.bitCount >= 8 && !geometry.layout.isGenericMasks) {
    record.pixels = rows;
    return S_OK;
  }
  return DecodePixels(record, header, geometry, bytes, count);
}
