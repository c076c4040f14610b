/*
 * Builds the 256-entry palette a texture is filled through and inspects it. BuildFillPalette
 * copies the image palette and turns entries matching the colour key transparent.
 * FormatOfPaletteImage compares every entry against a grey ramp and a 3-3-2 colour ramp to find
 * indexed images that are really L8 or R3G3B2. HasTranslucentEntry tells whether the result needs
 * alpha.
 */
#include "image/fill_palette.h"

#include <algorithm>
#include <cstring>

namespace {

// The channel values of 3-bit red and green and of 2-bit blue, widened to 8 bits.
constexpr BYTE ThreeBitLevels[8] = {0x00, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF};
constexpr BYTE TwoBitLevels[4] = {0x00, 0x55, 0xAA, 0xFF};

bool SameEntry(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
         a.peFlags == b.peFlags;
}

PALETTEENTRY GreyEntry(int i) {
  const auto value = static_cast<BYTE>(i);
  return {value, value, value, 0xFF};
}

PALETTEENTRY ThreeThreeTwoEntry(int i) {
  // Bits 7-5 give red, 4-2 green and 1-0 blue. Example: i = E3 gives red level 7 (FF), green 0
  // (00) and blue 3 (FF).
  return {ThreeBitLevels[(i >> 5) & 7], ThreeBitLevels[(i >> 2) & 7], TwoBitLevels[i & 3], 0xFF};
}

template <typename EntryOf>
bool EveryEntryIs(const FillPalette& palette, EntryOf entryOf) {
  for (int i = 0; i < 256; ++i) {
    if (!SameEntry(palette[i], entryOf(i))) return false;
  }
  return true;
}

}  // namespace

FillPalette BuildFillPalette(const BYTE* imagePalette, D3DCOLOR colorKey) {
  FillPalette palette;
  if (imagePalette == nullptr) {
    palette.fill({0xFF, 0xFF, 0xFF, 0xFF});
    return palette;
  }
  // Copies 1024 bytes. PALETTEENTRY orders its fields red, green, blue, flags, matching the
  // record's palette layout.
  std::memcpy(palette.data(), imagePalette, sizeof(palette));
  // A zero key disables keying.
  if (colorKey == 0) return palette;
  // Splits the ARGB key into the entry's order. Example: FF00FF00 gives red 00, green FF, blue 00
  // and flags FF.
  const PALETTEENTRY key = {static_cast<BYTE>(colorKey >> 16), static_cast<BYTE>(colorKey >> 8),
                            static_cast<BYTE>(colorKey), static_cast<BYTE>(colorKey >> 24)};
  for (PALETTEENTRY& entry : palette) {
    // Keyed entries become fully transparent black, which HasTranslucentEntry then reports.
    if (SameEntry(entry, key)) entry = {0, 0, 0, 0};
  }
  return palette;
}

D3DFORMAT FormatOfPaletteImage(const FillPalette& palette) {
  if (EveryEntryIs(palette, GreyEntry)) return D3DFMT_L8;
  if (EveryEntryIs(palette, ThreeThreeTwoEntry)) return D3DFMT_R3G3B2;
  return D3DFMT_P8;
}

bool HasTranslucentEntry(const FillPalette& palette) {
  return std::any_of(palette.begin(), palette.end(),
                     [](const PALETTEENTRY& entry) { return entry.peFlags != 0xFF; });
}
