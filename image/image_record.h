// One decoded image: format, pixels, optional palette, size, and the chains of
// further records for mip levels and cube faces.
#pragma once

#include <cstddef>

#include "d3d/d3d9.h"
#include "include/image_info.h"

struct ImageRecord {
  ImageRecord() = default;
  ~ImageRecord();
  ImageRecord(const ImageRecord&) = delete;
  ImageRecord& operator=(const ImageRecord&) = delete;

  D3DFORMAT format = D3DFMT_UNKNOWN;
  // First byte of the top row of the first slice; may point into the file bytes.
  const BYTE* pixels = nullptr;
  // 256 entries of red, green, blue, alpha; may point into the file bytes.
  const BYTE* palette = nullptr;
  UINT width = 0;
  UINT height = 0;
  UINT depth = 0;
  // The box that serves as copy source; set by LoadImageRecord.
  D3DBOX region = {};
  UINT rowPitch = 0;
  UINT slicePitch = 0;
  BOOL ownsPixels = FALSE;
  BOOL ownsPalette = FALSE;
  BOOL decodePixels = FALSE;
  D3DRESOURCETYPE resourceType = D3DRTYPE_TEXTURE;
  ImageFileKind fileKind = ImageFileKind{};
  ImageRecord* nextLevel = nullptr;  // owned
  ImageRecord* nextFace = nullptr;   // owned; only on the first record of a face
};

// Whether any record of the chains points into `size` bytes at `bytes`
// (a file's bytes the readers left the pixels or palette in).
bool RecordPointsInto(const ImageRecord& record, const void* bytes, std::size_t size);

// Frees the owned buffers and both chains and clears the pointers and flags,
// so the next reader starts from a constructed record.
void ResetRecord(ImageRecord& record);
