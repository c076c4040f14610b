#include "app/picture_fit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  UINT width, height;
  LONG areaWidth, areaHeight;
  LONG fittedWidth, fittedHeight;
};

TEST(FitToArea, KeepsPicturesThatFitAndShrinksOthersWithTheirAspect) {
  const FitCase cases[] = {
      {640, 480, 1272, 773, 640, 480},       // fits: its own size
      {1272, 773, 1272, 773, 1272, 773},     // exactly the area
      {6000, 4000, 1912, 1053, 1580, 1053},  // a phone photo on a 1920 x 1080 screen: height-bound
      {4000, 1000, 1912, 1053, 1912, 478},   // a panorama: width-bound
      {2000, 1500, 1272, 773, 1031, 773},    // 1030.67 rounds up
      {16384, 1, 1000, 1000, 1000, 1},       // never thinner than one pixel
      {1, 16384, 1000, 1000, 1, 1000},
      {200, 100, 0, 0, 1, 1},  // an area of no size still shows a pixel
  };
  for (const FitCase& c : cases) {
    const SIZE fitted = FitToArea(c.width, c.height, c.areaWidth, c.areaHeight);
    EXPECT_EQ(fitted.cx, c.fittedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(fitted.cy, c.fittedHeight) << c.width << "x" << c.height;
  }
}

}  // namespace
