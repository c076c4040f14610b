/*
 * Computes the viewer's client size: FitToArea scales a picture down, keeping its aspect ratio,
 * into the area that UsableClientArea reports as the work area less the window's frame.
 */
#include "app/picture_fit.h"

#include <algorithm>
#include <cstdint>

namespace {

// round(a * b / c) in 64 bits, at least 1.
LONG ScaledSide(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  // Adding c before dividing by 2c rounds halves up, and the max keeps a very thin picture from
  // getting a side of 0.
  return static_cast<LONG>(std::max<std::uint64_t>((2 * a * b + c) / (2 * c), 1));
}

}  // namespace

SIZE FitToArea(UINT width, UINT height, LONG areaWidth, LONG areaHeight) {
  // An area side of 0 or less counts as 1, so the divisions in ScaledSide never divide by zero.
  const auto availableWidth = static_cast<std::uint64_t>(std::max<LONG>(areaWidth, 1));
  const auto availableHeight = static_cast<std::uint64_t>(std::max<LONG>(areaHeight, 1));
  if (width == 0 || height == 0 || (width <= availableWidth && height <= availableHeight)) {
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
  }
  // The side that meets its limit first takes all of it.
  if (std::uint64_t{width} * availableHeight >= std::uint64_t{height} * availableWidth) {
    return SIZE{static_cast<LONG>(availableWidth), ScaledSide(height, availableWidth, width)};
  }
  // Example: a 4000 x 3000 picture in a 1920 x 1000 area. Since 4000*1000 < 3000*1920, the height
  // takes 1000 and the width is (8000000+3000)/6000 = 1333.
  return SIZE{ScaledSide(width, availableHeight, height), static_cast<LONG>(availableHeight)};
}

SIZE UsableClientArea(DWORD style) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRect(&frame, style, FALSE);
  return SIZE{(work.right - work.left) - (frame.right - frame.left),
              (work.bottom - work.top) - (frame.bottom - frame.top)};
}
