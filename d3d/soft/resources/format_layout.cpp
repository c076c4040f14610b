/*
 * Derives a block layout for a format from the shared storage table, then uses it to size rows,
 * count block rows and locate pixels. The boundary tests let region checks accept an edge that
 * falls mid-block only at the resource's own limit.
 */
#include "d3d/soft/resources/format_layout.h"

#include "d3d/format_descriptor.h"

namespace d3dsoft {

FormatLayout LayoutOf(D3DFORMAT format) {
  const FormatBlock block = StorageBlockOf(format);
  if (block.bytes == 0) return {};
  return {block.width, block.height, block.bytes};
}

bool IsDepthFormat(D3DFORMAT format) {
  const FormatDescriptor* row = FindFormatDescriptor(format);
  return row != nullptr && row->kind == FormatKind::DepthStencil;
}

uint64_t RowPitchOf(const FormatLayout& layout, uint64_t width) {
  uint64_t blocks = (width + layout.blockWidth - 1) / layout.blockWidth;
  // For a plain 2-byte format, a width of 3 gives 6 bytes, stored as an 8-byte pitch.
  return (blocks * layout.blockBytes + 3) & ~uint64_t{3};
}

uint64_t RowCountOf(const FormatLayout& layout, uint64_t height) {
  return (height + layout.blockHeight - 1) / layout.blockHeight;
}

uint64_t OffsetOf(const FormatLayout& layout, uint64_t rowPitch, uint64_t x, uint64_t y) {
  return (y / layout.blockHeight) * rowPitch + (x / layout.blockWidth) * layout.blockBytes;
}

bool OnBlockColumn(const FormatLayout& layout, UINT x, UINT limit) {
  return x % layout.blockWidth == 0 || x == limit;
}

bool OnBlockRow(const FormatLayout& layout, UINT y, UINT limit) {
  return y % layout.blockHeight == 0 || y == limit;
}

}  // namespace d3dsoft
