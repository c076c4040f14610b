// How the runtime lays out pixels of each format in memory.
//
// Pitches are chosen as a driver would: a row of an uncompressed format is
// rounded up to a multiple of 4 bytes. Block formats store 4 x 4 blocks (8 bytes
// each for DXT1, 16 for DXT2 to DXT5) and their pitch is the size of one row of
// blocks. The pair formats (UYVY, YUY2, R8G8_B8G8, G8R8_G8B8) store 2 bytes per
// pixel in 4-byte pairs, so an odd width is padded to the next pair.
#pragma once

#include <cstdint>

#include "d3d/d3d9_types.h"

namespace d3dsoft {

struct FormatLayout {
  UINT blockWidth = 0;   // pixels per block across (1 for plain formats)
  UINT blockHeight = 0;  // pixels per block down
  UINT blockBytes = 0;   // bytes per block; 0 for a format the runtime cannot store

  bool IsStorable() const { return blockBytes != 0; }
  bool IsBlockCompressed() const { return blockHeight > 1; }
};

FormatLayout LayoutOf(D3DFORMAT format);

bool IsDepthFormat(D3DFORMAT format);

// Bytes of one row of blocks, rounded up to 4.
uint64_t RowPitchOf(const FormatLayout& layout, uint64_t width);
// Rows of blocks covering height pixels.
uint64_t RowCountOf(const FormatLayout& layout, uint64_t height);
// Byte offset of pixel (x, y), which lies on a block boundary.
uint64_t OffsetOf(const FormatLayout& layout, uint64_t rowPitch, uint64_t x, uint64_t y);

// Whether x lies on a block boundary or at the limit.
bool OnBlockColumn(const FormatLayout& layout, UINT x, UINT limit);
bool OnBlockRow(const FormatLayout& layout, UINT y, UINT limit);

}  // namespace d3dsoft
