// Finds the palette entry nearest to a colour: smallest squared distance, the
// lowest index among equals, exactly as a scan of all 256 entries would, but
// visiting only the entries that can still win.
#pragma once

#include <array>
#include <cstdint>

#include "pixel/float_color.h"

class PaletteSearch {
 public:
  // withAlpha: alpha counts in the distance (D3DFMT_P8) or not (D3DFMT_A8P8).
  PaletteSearch(const FloatColor* palette, bool withAlpha);

  std::uint8_t Nearest(const FloatColor& color) const;

 private:
  static constexpr int kEntries = 256;

  float Distance(const FloatColor& color, const FloatColor& entry) const;
  float Axis(const FloatColor& c) const;

  const FloatColor* palette_;
  bool withAlpha_;
  int axis_;  // the channel along which entries are sorted
  std::array<float, kEntries> sortedKeys_;
  std::array<std::uint8_t, kEntries> sortedIndex_;
};
