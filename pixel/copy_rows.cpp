// The copies that do not filter: raw bytes, row conversion, cropping and
// padding, nearest-pixel scaling.
#include <algorithm>
#include <cstring>
#include <new>

#include "pixel/copy_strategies.h"
#include "pixel/format_layout_kind.h"

namespace {

bool OnBlockGrid(const PixelBounds& box) {
  return box.left % 4 == 0 && box.top % 4 == 0 && box.right % 4 == 0 && box.bottom % 4 == 0;
}

BYTE* BlockRowAddress(const PixelBox& pixels, UINT blockRow, UINT slice, UINT blockBytes) {
  return pixels.data + static_cast<size_t>(pixels.slicePitch) * (pixels.box.front + slice) +
         static_cast<size_t>(pixels.rowPitch) * (pixels.box.top / 4 + blockRow) +
         static_cast<size_t>(blockBytes) * (pixels.box.left / 4);
}

HRESULT CopyBlockRows(const CopyJob& job) {
  if (!OnBlockGrid(job.destBox.box) || !OnBlockGrid(job.sourceBox.box)) return E_FAIL;
  const UINT blockBytes = job.source.format == D3DFMT_DXT1 ? 8 : 16;
  const size_t rowBytes = static_cast<size_t>(job.source.width / 4) * blockBytes;
  for (UINT z = 0; z < job.source.depth; ++z) {
    for (UINT row = 0; row < job.source.height / 4; ++row) {
      std::memmove(BlockRowAddress(job.destBox, row, z, blockBytes),
                   BlockRowAddress(job.sourceBox, row, z, blockBytes), rowBytes);
    }
  }
  return S_OK;
}

BYTE* CodecRow(const PixelCodec& codec, UINT y, UINT z) {
  return codec.data + static_cast<size_t>(codec.rowPitch) * y +
         static_cast<size_t>(codec.slicePitch) * z;
}

}  // namespace

std::unique_ptr<FloatColor[]> NewRow(size_t count) {
  return std::unique_ptr<FloatColor[]>(new (std::nothrow) FloatColor[std::max<size_t>(count, 1)]);
}

std::unique_ptr<FloatColor[]> NewZeroRow(size_t count) {
  return std::unique_ptr<FloatColor[]>(new (std::nothrow) FloatColor[std::max<size_t>(count, 1)]());
}

HRESULT RawRowCopy(CopyJob& job) {
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  if (source.format != dest.format || source.colorKey != 0 || !job.SameSize() ||
      source.gamma != dest.gamma) {
    return E_FAIL;
  }
  if (source.paletted && !PalettesEqual(job.sourceBox.palette, job.destBox.palette)) return E_FAIL;
  if (IsBlockFormat(source.format)) return CopyBlockRows(job);
  if (!source.addressed) return E_FAIL;
  source.gamma = dest.gamma = false;
  for (UINT z = 0; z < source.depth; ++z) {
    for (UINT y = 0; y < source.height; ++y) {
      // memmove: a copy may read and write the same memory.
      std::memmove(CodecRow(dest, y, z), CodecRow(source, y, z), source.rowBytes);
    }
  }
  return S_OK;
}

HRESULT ConvertingRowCopy(CopyJob& job) {
  if (!job.SameSize()) return E_FAIL;
  job.PassGammaThrough();
  auto row = NewRow(job.source.width);
  if (!row) return E_FAIL;
  for (UINT z = 0; z < job.source.depth; ++z) {
    for (UINT y = 0; y < job.source.height; ++y) {
      job.source.DecodeRow(y, z, row.get());
      job.dest.EncodeRow(y, z, row.get());
    }
  }
  return S_OK;
}

HRESULT UnscaledCopy(CopyJob& job) {
  if (job.kind() != ScaleNone) return E_FAIL;
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  job.PassGammaThrough();
  auto row = NewZeroRow(std::max(source.width, dest.width));
  auto zeroRow = NewZeroRow(dest.width);
  if (!row || !zeroRow) return E_FAIL;
  const UINT depth = std::min(source.depth, dest.depth);
  const UINT height = std::min(source.height, dest.height);
  // The encoder may use its row as scratch, so each row starts from zeros
  // beyond the source width.
  for (UINT z = 0; z < dest.depth; ++z) {
    for (UINT y = 0; y < dest.height; ++y) {
      if (z < depth && y < height) {
        std::fill(row.get() + source.width, row.get() + std::max(source.width, dest.width),
                  FloatColor{0.0f, 0.0f, 0.0f, 0.0f});
        source.DecodeRow(y, z, row.get());
        dest.EncodeRow(y, z, row.get());
      } else {
        std::fill(zeroRow.get(), zeroRow.get() + dest.width, FloatColor{0.0f, 0.0f, 0.0f, 0.0f});
        dest.EncodeRow(y, z, zeroRow.get());
      }
    }
  }
  return S_OK;
}

HRESULT NearestScale(CopyJob& job) {
  if (job.kind() != ScalePoint) return E_FAIL;
  PixelCodec& source = job.source;
  PixelCodec& dest = job.dest;
  job.PassGammaThrough();
  auto sourceRow = NewRow(source.width);
  auto destRow = NewRow(dest.width);
  if (!sourceRow || !destRow) return E_FAIL;
  // Steps in 16.16 fixed point.
  const UINT stepX =
      static_cast<UINT>((static_cast<unsigned long long>(source.width) << 16) / dest.width);
  const UINT stepY =
      static_cast<UINT>((static_cast<unsigned long long>(source.height) << 16) / dest.height);
  const UINT stepZ =
      static_cast<UINT>((static_cast<unsigned long long>(source.depth) << 16) / dest.depth);
  UINT positionZ = 0;
  for (UINT k = 0; k < dest.depth; ++k, positionZ += stepZ) {
    const UINT sourceZ = positionZ >> 16;
    UINT decodedRow = ~0u;
    UINT positionY = 0;
    for (UINT j = 0; j < dest.height; ++j, positionY += stepY) {
      const UINT sourceY = positionY >> 16;
      if (sourceY != decodedRow) {
        source.DecodeRow(sourceY, sourceZ, sourceRow.get());
        decodedRow = sourceY;
      }
      UINT positionX = 0;
      for (UINT i = 0; i < dest.width; ++i, positionX += stepX) {
        destRow[i] = sourceRow[positionX >> 16];
      }
      dest.EncodeRow(j, k, destRow.get());
    }
  }
  return S_OK;
}
