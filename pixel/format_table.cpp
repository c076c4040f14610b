/*
 * Builds one table of pixel format descriptions at compile time, from the shared descriptor rows
 * plus two private formats, and answers lookups by code. A code the table does not hold gets a
 * fixed fallback entry rather than null.
 */
#include "pixel/format_table.h"

#include <array>
#include <cstddef>

#include "d3d/format_descriptor.h"

namespace {

using enum PixelFormatKind;

// The boolean match-target mark becomes the last field, as 1 or 0.
constexpr PixelFormatInfo InfoOf(const FormatDescriptor& row) {
  const FormatChannelBits& bits = row.bits;
  return {static_cast<DWORD>(row.format),
          static_cast<PixelFormatKind>(row.kind),
          bits.bitsPerPixel,
          bits.other,
          bits.alpha,
          bits.red,
          bits.green,
          bits.blue,
          row.matchTarget ? 1u : 0u};
}

// The formats of the shared descriptor table, then the two private ones.
constexpr std::size_t SharedFormatCount = [] {
  std::size_t count = 0;
  // Rows with 0 bits per pixel get no entry, and the filling loop below applies the same test.
  for (const FormatDescriptor& row : FormatDescriptors) count += row.bits.bitsPerPixel != 0;
  return count;
}();

constexpr auto kFormatTable = [] {
  std::array<PixelFormatInfo, SharedFormatCount + 2> table{};
  std::size_t next = 0;
  for (const FormatDescriptor& row : FormatDescriptors) {
    if (row.bits.bitsPerPixel != 0) table[next++] = InfoOf(row);
  }
  // The private formats come last, so they lose ties to any shared format.
  table[next++] = {PrivateA16L16, Luminance, 32, 0, 16, 16, 16, 16, 0};
  table[next++] = {PrivateR16G16B16, Rgb, 48, 0, 0, 16, 16, 16, 0};
  return table;
}();
// Keeps the count of 57 that FormatTable's callers rely on.
static_assert(kFormatTable.size() == 57);

constexpr PixelFormatInfo kFallback = {D3DFMT_UNKNOWN, Rgb, 32, 0, 8, 8, 8, 8, 0};

}  // namespace

std::span<const PixelFormatInfo> FormatTable() {
  return kFormatTable;
}

const PixelFormatInfo& FallbackFormatInfo() {
  return kFallback;
}

const PixelFormatInfo& LookupPixelFormat(DWORD format) {
  for (const PixelFormatInfo& entry : kFormatTable) {
    // A linear scan in which the first entry with the code wins.
    if (entry.format == format) return entry;
  }
  return kFallback;
}

D3DFORMAT PublicFormatOf(D3DFORMAT format) {
  if (format == PrivateA16L16) return D3DFMT_A8L8;
  if (format == PrivateR16G16B16) return D3DFMT_R8G8B8;
  return format;
}
