/*
 * Maps Direct3D formats to a block layout of block width, block height and bytes per block, then
 * derives row pitch, row count and byte offsets from it. Plain formats are 1x1 blocks, and the
 * packed two-pixel formats are 2x1 blocks of 4 bytes. DXT formats are 4x4 blocks of 8 or 16 bytes.
 * The helpers round partial blocks up, so odd-sized surfaces still cover their last pixels.
 */
#include "d3d/soft/format_layout.h"

namespace d3dsoft {

FormatLayout LayoutOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
      // These are one-byte pixels; pixel formats are one-pixel blocks whose size is the pixel
      // size.
      return {1, 1, 1};
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_L16:
    case D3DFMT_R16F:
    case D3DFMT_CxV8U8:
      return {1, 1, 2};
    case D3DFMT_R8G8B8:
      return {1, 1, 3};
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
      return {1, 1, 4};
    case D3DFMT_A16B16G16R16:
    case D3DFMT_Q16W16V16U16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
      return {1, 1, 8};
    case D3DFMT_A32B32G32R32F:
      return {1, 1, 16};
    case D3DFMT_UYVY:
    case D3DFMT_YUY2:
    case D3DFMT_R8G8_B8G8:
    case D3DFMT_G8R8_G8B8:
      // Two horizontally adjacent pixels share one 4-byte block.
      return {2, 1, 4};
    case D3DFMT_DXT1:
      // DXT1 stores a 4x4 pixel block in 8 bytes; DXT2 to DXT5 use 16.
      return {4, 4, 8};
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return {4, 4, 16};
    default:
      // Formats not listed here, such as index or vertex data formats, get a default-constructed
      // layout.
      return {};
  }
}

bool IsDepthFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D32:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D16:
    case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8:
      return true;
    default:
      return false;
  }
}

// Rounds the width up to whole blocks, then the byte count up to a multiple of 4. DXT1 with width
// 10 gives 3 blocks and 24 bytes; R8G8B8 with width 5 gives 15 bytes, padded to 16.
uint64_t RowPitchOf(const FormatLayout& layout, uint64_t width) {
  uint64_t blocks = (width + layout.blockWidth - 1) / layout.blockWidth;
  return (blocks * layout.blockBytes + 3) & ~uint64_t{3};
}

// Counts block rows, rounding up; a DXT format with height 6 has 2 rows.
uint64_t RowCountOf(const FormatLayout& layout, uint64_t height) {
  return (height + layout.blockHeight - 1) / layout.blockHeight;
}

// x and y are pixel coordinates, and the result is the offset of the block holding them. For DXT5
// with pitch 32, x 5 and y 9 give 2 * 32 + 1 * 16 = 80.
uint64_t OffsetOf(const FormatLayout& layout, uint64_t rowPitch, uint64_t x, uint64_t y) {
  return (y / layout.blockHeight) * rowPitch + (x / layout.blockWidth) * layout.blockBytes;
}

// An edge is acceptable on a block boundary or at the limit itself. For DXT1 with limit 10, x 8
// and x 10 pass but x 9 does not.
bool OnBlockColumn(const FormatLayout& layout, UINT x, UINT limit) {
  return x % layout.blockWidth == 0 || x == limit;
}

// This is the same rule for rows, using the block height.
bool OnBlockRow(const FormatLayout& layout, UINT y, UINT limit) {
  return y % layout.blockHeight == 0 || y == limit;
}

}  // namespace d3dsoft
