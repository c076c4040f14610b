/*
 * Reads a DDS file into a chain of image records that point into the caller's bytes. ReadDdsImage
 * checks the magic and the 128-byte header, and ReadHeader turns the header into sizes, a level
 * count capped at a full chain, a face count and a format. A DdsLevelWalker then hands out
 * consecutive byte ranges, first every level of face 0, then every level of the next face, to
 * records linked through nextFace and nextLevel. No record owns its pixels or palette, so the file
 * bytes must outlive the chain. A palette format takes 1024 bytes in front of the pixels, and
 * every record shares that palette.
 */
#include "image/dds_reader.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "d3d/format_descriptor.h"
#include "image/dds_format_table.h"
#include "image/little_endian.h"
#include "pixel/format_table.h"

namespace {

// Includes the 4-byte magic; header fields are read at offsets from the start of the file.
constexpr UINT HeaderBytes = 128;
constexpr UINT PaletteBytes = 1024;
constexpr DWORD Magic = MAKEFOURCC('D', 'D', 'S', ' ');
constexpr DWORD DepthFlag = 0x800000;
constexpr DWORD AllCubeFaces = 0xFC00;
constexpr UINT CubeFaceCount = 6;

struct DdsHeader {
  UINT width;
  UINT height;
  UINT depth;
  UINT faces;
  UINT levels;
  bool isVolume;
  D3DFORMAT format;
};

// The levels of a full chain: one for 1 x 1 x 1, then one more each time the
// largest side halves. A header may claim more; the rest would all be 1 x 1
// (a record for every few bytes of a hostile file), so they are not read.
UINT FullChainLevels(UINT width, UINT height, UINT depth) {
  // For 640 x 480 x 1 the largest side halves to 320, 160, 80, 40, 20, 10, 5, 2 and 1, giving 10
  // levels.
  UINT largest = std::max({width, height, depth});
  UINT levels = 1;
  while (largest > 1) {
    largest /= 2;
    ++levels;
  }
  return levels;
}

bool ReadHeader(const BYTE* bytes, DdsHeader* header) {
  const DWORD flags = ReadLe32(bytes + 8);
  header->height = ReadLe32(bytes + 12);
  header->width = ReadLe32(bytes + 16);
  header->isVolume = flags & DepthFlag;
  header->depth = header->isVolume ? ReadLe32(bytes + 24) : 1;
  // A zero depth or level count is read as 1.
  if (header->depth == 0) header->depth = 1;
  header->levels = ReadLe32(bytes + 28);
  if (header->levels == 0) header->levels = 1;
  header->levels =
      std::min(header->levels, FullChainLevels(header->width, header->height, header->depth));
  const DWORD cubeFaces = ReadLe32(bytes + 112) & AllCubeFaces;
  // Only all six cube faces or none are accepted; a partial cube fails.
  if (cubeFaces != 0 && cubeFaces != AllCubeFaces) return false;
  header->faces = cubeFaces == AllCubeFaces ? CubeFaceCount : 1;
  const DdsPixelFormat pixelFormat = {
      ReadLe32(bytes + 76), ReadLe32(bytes + 80), ReadLe32(bytes + 84),  ReadLe32(bytes + 88),
      ReadLe32(bytes + 92), ReadLe32(bytes + 96), ReadLe32(bytes + 100), ReadLe32(bytes + 104)};
  header->format = MatchDdsFormat(pixelFormat);
  return header->format != D3DFMT_UNKNOWN;
}

D3DRESOURCETYPE ResourceTypeOf(const DdsHeader& header) {
  if (header.isVolume) return D3DRTYPE_VOLUMETEXTURE;
  return header.faces == CubeFaceCount ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
}

// Every format a DDS row names has a storage block.
std::uint64_t RowPitchOf(const FormatBlock& block, UINT width) {
  // Widths round up to whole blocks: 4-pixel blocks of 8 bytes and width 10 give 3 blocks, 24
  // bytes.
  return (std::uint64_t{width} + block.width - 1) / block.width * block.bytes;
}

// Walks the file's levels and faces in storage order, handing out data.
class DdsLevelWalker {
 public:
  DdsLevelWalker(const BYTE* data, std::uint64_t remaining, const BYTE* palette)
      : data_(data), remaining_(remaining), palette_(palette) {}

  HRESULT FillLevel(ImageRecord& record, D3DFORMAT format, UINT width, UINT height, UINT depth) {
    const FormatBlock block = StorageBlockOf(format);
    const std::uint64_t rowPitch = RowPitchOf(block, width);
    const std::uint64_t rows = (std::uint64_t{height} + block.height - 1) / block.height;
    const std::uint64_t slicePitch = rowPitch * rows;
    // Pitches are 32-bit fields of the record.
    if (slicePitch > UINT32_MAX) return E_FAIL;
    const std::uint64_t levelBytes = slicePitch * depth;
    // Checked in 64 bits, so a large depth cannot wrap the product past the bytes that remain.
    if (levelBytes > remaining_) return E_FAIL;
    record.format = format;
    record.width = width;
    record.height = height;
    record.depth = depth;
    record.rowPitch = static_cast<UINT>(rowPitch);
    record.slicePitch = static_cast<UINT>(slicePitch);
    record.pixels = data_;
    record.palette = palette_;
    record.ownsPixels = FALSE;
    record.ownsPalette = FALSE;
    // The next level or face starts right after this one.
    data_ += levelBytes;
    remaining_ -= levelBytes;
    return S_OK;
  }

 private:
  const BYTE* data_;
  std::uint64_t remaining_;
  const BYTE* palette_;
};

UINT Halve(UINT value) {
  // Sides never drop below 1, so every level still takes bytes.
  return value > 1 ? value / 2 : 1;
}

HRESULT ReadFace(ImageRecord& first, const DdsHeader& header, DdsLevelWalker& walker) {
  UINT width = header.width, height = header.height, depth = header.depth;
  ImageRecord* level = &first;
  for (UINT i = 0; i < header.levels; ++i) {
    if (i > 0) {
      // On allocation failure, records already linked stay in the chain and E_OUTOFMEMORY is
      // returned.
      level->nextLevel = new (std::nothrow) ImageRecord;
      if (level->nextLevel == nullptr) return E_OUTOFMEMORY;
      level = level->nextLevel;
    }
    const HRESULT filled = walker.FillLevel(*level, header.format, width, height, depth);
    if (FAILED(filled)) return filled;
    width = Halve(width);
    height = Halve(height);
    depth = Halve(depth);
  }
  return S_OK;
}

}  // namespace

HRESULT ReadDdsImage(ImageRecord& record, const BYTE* bytes, UINT count) {
  if (count < 4 || ReadLe32(bytes) != Magic || count < HeaderBytes) return E_FAIL;
  DdsHeader header;
  if (!ReadHeader(bytes, &header)) return E_FAIL;
  // An empty level would take no bytes, so a header could chain records
  // without end.
  if (header.width == 0 || header.height == 0) return E_FAIL;
  record.resourceType = ResourceTypeOf(header);
  const BYTE* data = bytes + HeaderBytes;
  const BYTE* palette = nullptr;
  if (LookupPixelFormat(header.format).kind == PixelFormatKind::Palette) {
    // count is at least HeaderBytes here, so the subtraction cannot wrap.
    if (count - HeaderBytes < PaletteBytes) return E_FAIL;
    palette = data;
    data += PaletteBytes;
  }
  // The walker gets the bytes left after the header and any palette.
  DdsLevelWalker walker(data, count - static_cast<UINT>(data - bytes), palette);
  ImageRecord* face = &record;
  // Faces are stored one after another, each with its full level chain.
  for (UINT i = 0; i < header.faces; ++i) {
    if (i > 0) {
      face->nextFace = new (std::nothrow) ImageRecord;
      if (face->nextFace == nullptr) return E_OUTOFMEMORY;
      face = face->nextFace;
    }
    const HRESULT read = ReadFace(*face, header, walker);
    if (FAILED(read)) return read;
  }
  return S_OK;
}
