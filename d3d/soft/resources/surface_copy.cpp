/*
 * Moves pixels between surfaces of one format for the device's copy calls. CopyBlocks copies whole
 * rows of blocks with memcpy. StretchPixels scales by first building, per axis, a table of source
 * samples for each destination column and row, then walking the destination. Point filtering
 * copies the chosen source pixel byte for byte. Linear filtering loads four neighbours, splits
 * them into channels taken from the format table and interpolates each channel separately. Only
 * formats listed in BlendsByFields get a channel layout, and CanFilterLinearly reports that list.
 */
#include "d3d/soft/resources/surface_copy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "d3d/format_descriptor.h"
#include "d3d/soft/resources/surface.h"

namespace d3dsoft {
namespace {

// Where the channels of a packed pixel of up to 32 bits lie.
struct ChannelLayout {
  // ChannelsOf fills entries 0 to count - 1 and leaves the rest zero.
  int count = 0;
  int shift[4] = {};
  int bits[4] = {};
};

// The packed formats a linear stretch blends field by field.
constexpr bool BlendsByFields(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_A4L4:
    case D3DFMT_L16:
      return true;
    default:
      return false;
  }
}

// The format's fields as the format table lays them out, and the bits no
// field covers (X) as one more channel, which blends like the others.
constexpr ChannelLayout ChannelsOf(D3DFORMAT format) {
  // Other formats get count 0, for which BlendPixels returns 0.
  if (!BlendsByFields(format)) return {};
  const FieldList fields = DistinctFieldsOf(format);
  ChannelLayout layout;
  std::uint32_t used = 0;
  for (unsigned k = 0; k < fields.count; ++k) {
    layout.shift[layout.count] = fields.fields[k].shift;
    layout.bits[layout.count++] = fields.fields[k].bits;
    used |= ((1u << fields.fields[k].bits) - 1) << fields.fields[k].shift;
  }
  const unsigned pixelBits = FindFormatDescriptor(format)->bits.bitsPerPixel;
  // For instance, 32-bit pixels whose fields cover only the low 24 bits leave 0xFF000000, which is
  // added as one 8-bit channel at shift 24.
  const std::uint32_t unused = ~used & static_cast<std::uint32_t>((1ull << pixelBits) - 1);
  if (unused != 0) {
    layout.shift[layout.count] = std::countr_zero(unused);
    layout.bits[layout.count++] = std::popcount(unused);
  }
  return layout;
}

// Copies the pixel's bytes into the first bytes of the DWORD, so on a little-endian machine a
// 2-byte pixel fills the low 16 bits.
DWORD LoadPixel(const BYTE* pixel, UINT bytes) {
  DWORD value = 0;
  std::memcpy(&value, pixel, bytes);
  return value;
}

void StorePixel(BYTE* pixel, UINT bytes, DWORD value) {
  std::memcpy(pixel, &value, bytes);
}

// Source coordinate of each destination column or row, nearest sample.
std::vector<UINT> NearestSamples(LONG sourceStart, LONG sourceEnd, LONG destStart, LONG destEnd) {
  // Samples at destination pixel centres. Four source pixels into two give scale 2 and samples 1
  // and 3; two into four give 0, 0, 1, 1. The min keeps a sample inside the rectangle.
  double scale = static_cast<double>(sourceEnd - sourceStart) / (destEnd - destStart);
  std::vector<UINT> samples(destEnd - destStart);
  for (size_t i = 0; i < samples.size(); ++i) {
    auto offset = static_cast<LONG>((static_cast<double>(i) + 0.5) * scale);
    samples[i] = static_cast<UINT>(std::min(sourceStart + offset, sourceEnd - 1));
  }
  return samples;
}

// First of the two source samples and the weight of the second, with pixel
// centres aligned and clamped to the rectangle.
struct LinearSample {
  UINT first;
  UINT second;
  float weight;
};

std::vector<LinearSample> LinearSamples(LONG sourceStart, LONG sourceEnd, LONG destStart,
                                        LONG destEnd) {
  double scale = static_cast<double>(sourceEnd - sourceStart) / (destEnd - destStart);
  std::vector<LinearSample> samples(destEnd - destStart);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Two source pixels into four give positions -0.25, 0.25, 0.75 and 1.25, clamped to 0, 0.25,
    // 0.75 and 1. The last has first 1, second clamped to 1 and weight 0.
    double position = (static_cast<double>(i) + 0.5) * scale - 0.5;
    position = std::clamp(position, 0.0, static_cast<double>(sourceEnd - sourceStart - 1));
    auto first = static_cast<LONG>(position);
    LONG second = std::min(first + 1, sourceEnd - sourceStart - 1);
    samples[i] = {static_cast<UINT>(sourceStart + first), static_cast<UINT>(sourceStart + second),
                  static_cast<float>(position - first)};
  }
  return samples;
}

void StretchPoint(const Surface& source, const RECT& sourceRect, Surface& dest,
                  const RECT& destRect) {
  // Uncompressed formats only, where a block is one pixel and blockBytes is its size.
  UINT bytes = source.layout().blockBytes;
  std::vector<UINT> columns =
      NearestSamples(sourceRect.left, sourceRect.right, destRect.left, destRect.right);
  std::vector<UINT> rows =
      NearestSamples(sourceRect.top, sourceRect.bottom, destRect.top, destRect.bottom);
  for (size_t y = 0; y < rows.size(); ++y) {
    // Columns hold absolute source x, so they are offset from column 0 of the row.
    const BYTE* sourceRow = source.PixelAddress(0, rows[y]);
    BYTE* destRow = dest.PixelAddress(destRect.left, destRect.top + static_cast<UINT>(y));
    for (size_t x = 0; x < columns.size(); ++x) {
      std::memcpy(destRow + x * bytes, sourceRow + columns[x] * bytes, bytes);
    }
  }
}

DWORD BlendPixels(const ChannelLayout& channels, const DWORD corners[4], float wx, float wy) {
  DWORD result = 0;
  for (int c = 0; c < channels.count; ++c) {
    DWORD mask = (DWORD{1} << channels.bits[c]) - 1;
    float value[4];
    for (int i = 0; i < 4; ++i)
      value[i] = static_cast<float>((corners[i] >> channels.shift[c]) & mask);
    // Blends the top pair and the bottom pair across x, then the two results down y. An 8-bit
    // channel with corners 0, 255, 0, 255 and wx 0.25 gives 63.75, rounded to 64.
    float top = value[0] + (value[1] - value[0]) * wx;
    float bottom = value[2] + (value[3] - value[2]) * wx;
    auto blended = static_cast<DWORD>(std::lround(top + (bottom - top) * wy));
    // The min and mask keep a channel from spilling into its neighbour.
    result |= (std::min(blended, mask) & mask) << channels.shift[c];
  }
  return result;
}

void StretchLinear(const Surface& source, const RECT& sourceRect, Surface& dest,
                   const RECT& destRect) {
  ChannelLayout channels = ChannelsOf(source.desc().Format);
  UINT bytes = source.layout().blockBytes;
  std::vector<LinearSample> columns =
      LinearSamples(sourceRect.left, sourceRect.right, destRect.left, destRect.right);
  std::vector<LinearSample> rows =
      LinearSamples(sourceRect.top, sourceRect.bottom, destRect.top, destRect.bottom);
  for (size_t y = 0; y < rows.size(); ++y) {
    const BYTE* upper = source.PixelAddress(0, rows[y].first);
    const BYTE* lower = source.PixelAddress(0, rows[y].second);
    BYTE* destRow = dest.PixelAddress(destRect.left, destRect.top + static_cast<UINT>(y));
    for (size_t x = 0; x < columns.size(); ++x) {
      const LinearSample& column = columns[x];
      // The corner order matches BlendPixels: upper first, upper second, lower first, lower
      // second.
      DWORD corners[4] = {LoadPixel(upper + column.first * bytes, bytes),
                          LoadPixel(upper + column.second * bytes, bytes),
                          LoadPixel(lower + column.first * bytes, bytes),
                          LoadPixel(lower + column.second * bytes, bytes)};
      StorePixel(destRow + x * bytes, bytes,
                 BlendPixels(channels, corners, column.weight, rows[y].weight));
    }
  }
}

}  // namespace

void CopyBlocks(const Surface& source, const RECT& sourceRect, Surface& dest, UINT destX,
                UINT destY) {
  const FormatLayout& layout = source.layout();
  UINT width = static_cast<UINT>(sourceRect.right - sourceRect.left);
  UINT height = static_cast<UINT>(sourceRect.bottom - sourceRect.top);
  // A 10-pixel-wide DXT1 rectangle spans 3 blocks, which is 24 bytes per block row.
  size_t rowBytes = size_t{(width + layout.blockWidth - 1) / layout.blockWidth} * layout.blockBytes;
  auto blockRows = static_cast<UINT>(RowCountOf(layout, height));
  // A height of 10 in a 4-row block format gives 3 block rows, at pixel offsets 0, 4 and 8.
  for (UINT row = 0; row < blockRows; ++row) {
    UINT offset = row * layout.blockHeight;
    std::memcpy(dest.PixelAddress(destX, destY + offset),
                source.PixelAddress(sourceRect.left, sourceRect.top + offset), rowBytes);
  }
}

bool CanFilterLinearly(D3DFORMAT format) {
  return BlendsByFields(format);
}

void StretchPixels(const Surface& source, const RECT& sourceRect, Surface& dest,
                   const RECT& destRect, D3DTEXTUREFILTERTYPE filter) {
  // Any other filter, including D3DTEXF_NONE, takes the nearest sample.
  if (filter == D3DTEXF_LINEAR) {
    StretchLinear(source, sourceRect, dest, destRect);
  } else {
    StretchPoint(source, sourceRect, dest, destRect);
  }
}

}  // namespace d3dsoft
