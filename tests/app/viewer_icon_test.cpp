// The icon group the viewer registers and shows as its window icon.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/viewer_icon.h"

namespace {

TEST(ViewerIcon, FourPicturesOfTheGroupWithAlphaExceptThe24BitOne) {
  RegisterViewerIcon();
  const HICON icon =
      LoadIconA(reinterpret_cast<HINSTANCE>(0x400000), MAKEINTRESOURCEA(ViewerIconId));
  ASSERT_NE(icon, nullptr);
  const std::vector<IconImage>& images = IconImagesOf(icon);
  ASSERT_EQ(images.size(), 4u);
  for (const IconImage& image : images) {
    ASSERT_EQ(image.width, image.height);
    ASSERT_EQ(image.bgra.size(), std::size_t{image.width} * image.height * 4);
    bool transparent = false;
    bool coloured = false;
    for (std::size_t i = 0; i < image.bgra.size(); i += 4) {
      transparent = transparent || image.bgra[i + 3] == 0;
      // The red disc and the orange key are there at every size.
      coloured =
          coloured || (image.bgra[i + 2] > 200 && image.bgra[i] < 80 && image.bgra[i + 3] == 255);
    }
    EXPECT_EQ(transparent, image.width != 32) << image.width << " x " << image.height;
    EXPECT_TRUE(coloured) << image.width;
  }
  std::vector<UINT> sizes;
  for (const IconImage& image : images) sizes.push_back(image.width);
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<UINT>{16, 24, 32, 48}));
}

}  // namespace
