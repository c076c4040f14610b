/*
 * Tries each file reader in a fixed table order on the same bytes until one succeeds, then
 * describes the result and gives every level a whole-image region. Before each attempt the record
 * is stamped with the caller's decode flag, the reader's kind and a texture resource type, which
 * the reader may change. A failed attempt is wiped with ResetRecord so the next reader starts from
 * a cleared record. Mip levels chain through nextLevel and cube or volume faces through nextFace,
 * and both the level count and the region setting walk those chains.
 */
#include "image/load_image_record.h"

#include <cstring>

#include "image/bmp_reader.h"
#include "image/dds_reader.h"
#include "image/dib_reader.h"
#include "image/jpeg_reader.h"
#include "image/png_reader.h"
#include "image/ppm_reader.h"
#include "image/tga_reader.h"
#include "include/result_codes.h"
#include "pixel/format_table.h"

namespace {

using ImageReader = HRESULT (*)(ImageRecord&, const BYTE*, UINT);

struct ReaderEntry {
  ImageFileKind kind;
  ImageReader read;
};

// Formats with a signature come first; TGA has none and a headerless DIB is the
// last resort.
constexpr ReaderEntry Readers[] = {
    {ImageFileKind::Bmp, ReadBmpFile},  {ImageFileKind::Ppm, ReadPpmFile},
    {ImageFileKind::Dds, ReadDdsImage}, {ImageFileKind::Jpeg, ReadJpegFile},
    {ImageFileKind::Png, ReadPngFile},  {ImageFileKind::Tga, ReadTgaFile},
    {ImageFileKind::Dib, ReadDibData},
};

// Counts the record itself plus each level linked after it, so a record with two further linked
// levels gives 3.
UINT LevelCount(const ImageRecord& record) {
  UINT levels = 1;
  for (const ImageRecord* level = record.nextLevel; level != nullptr; level = level->nextLevel) {
    ++levels;
  }
  return levels;
}

// Walks every face from the top record and every level of each face, so every image in the chain
// gets a region starting at zero.
void SetRegions(ImageRecord& record) {
  for (ImageRecord* face = &record; face != nullptr; face = face->nextFace) {
    for (ImageRecord* level = face; level != nullptr; level = level->nextLevel) {
      level->region = {0, 0, level->width, level->height, 0, level->depth};
    }
  }
}

}  // namespace

void DescribeImageRecord(const ImageRecord& record, ImageInfo* info) {
  // Zeroing first leaves at zero any info field not set below.
  std::memset(info, 0, sizeof(*info));
  info->width = record.width;
  info->height = record.height;
  info->depth = record.depth;
  info->levelCount = LevelCount(record);
  info->format = PublicFormatOf(record.format);
  info->resourceType = record.resourceType;
  info->fileKind = record.fileKind;
}

HRESULT LoadImageRecord(ImageRecord& record, const BYTE* bytes, UINT count, ImageInfo* info,
                        BOOL decodePixels) {
  if (bytes == nullptr || count == 0) return D3DERR_INVALIDCALL;
  // With nothing to describe and nothing to decode, no reader runs and the bytes are not examined.
  if (info == nullptr && !decodePixels) return S_OK;
  for (const ReaderEntry& reader : Readers) {
    // Stamped before every attempt, so each reader sees the same inputs whatever the previous
    // attempt left.
    record.decodePixels = decodePixels;
    record.fileKind = reader.kind;
    record.resourceType = D3DRTYPE_TEXTURE;
    if (SUCCEEDED(reader.read(record, bytes, count))) {
      if (info != nullptr) DescribeImageRecord(record, info);
      SetRegions(record);
      return S_OK;
    }
    ResetRecord(record);
  }
  return ResultBadSource;
}
