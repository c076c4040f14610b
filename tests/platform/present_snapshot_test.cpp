/*
 * Checks that PresentToWindow writes the presented BGRA picture to the file named by the snapshot
 * environment variable as an RGBA PNG, which the tests read back through libpng's simplified
 * interface. Alpha is forced opaque and the padding at the end of each row pitch is left out. A
 * file that cannot be written is reported on stderr once, not at each repaint. Null pictures and
 * pictures whose pitch is shorter than a row add no further message. SnapshotInPlace answers false
 * after such a failure and true once no snapshot is asked for.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/present.h"

namespace {

// Reads an 8-bit RGBA PNG with libpng's simplified interface.
std::vector<BYTE> ReadRgba(const std::string& path, UINT& width, UINT& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On either failure the vector comes back empty, and width and height keep whatever the caller
  // had set.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<BYTE> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

TEST(PresentSnapshot, WritesThePresentedPictureAsOpaqueRgbaPng) {
  const std::string path = ::testing::TempDir() + "present_snapshot.png";
  setenv("LUMAGRID_SNAPSHOT", path.c_str(), 1);
  // Two rows of two BGRA pixels, rows 12 bytes apart (4 bytes of padding).
  const BYTE bgra[] = {0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0xEE, 0xEE, 0xEE, 0xEE,
                       0x00, 0x00, 0xFF, 0x00, 0x10, 0x20, 0x30, 0x40, 0xEE, 0xEE, 0xEE, 0xEE};
  PresentToWindow(nullptr, bgra, 2, 2, 12);
  unsetenv("LUMAGRID_SNAPSHOT");
  UINT width = 0, height = 0;
  const std::vector<BYTE> rgba = ReadRgba(path, width, height);
  EXPECT_EQ(width, 2u);
  EXPECT_EQ(height, 2u);
  // Each BGRA pixel comes out as RGBA with alpha 0xFF: the blue pixel FF,00,00,FF becomes
  // 00,00,FF,FF, and 10,20,30,40 becomes 30,20,10,FF. The 0xEE padding bytes never appear in the
  // output.
  EXPECT_EQ(rgba, (std::vector<BYTE>{0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF,  //
                                     0xFF, 0x00, 0x00, 0xFF, 0x30, 0x20, 0x10, 0xFF}));
}

TEST(PresentSnapshot, UnwritableFileIsReportedAndBadPicturesIgnored) {
  setenv("LUMAGRID_SNAPSHOT", "/nonexistent/dir/snap.png", 1);
  const BYTE pixel[4] = {};
  ::testing::internal::CaptureStderr();
  PresentToWindow(nullptr, pixel, 1, 1, 4);
  PresentToWindow(nullptr, nullptr, 1, 1, 4);
  PresentToWindow(nullptr, pixel, 2, 1, 4);  // pitch shorter than a row
  PresentToWindow(nullptr, pixel, 1, 1, 4);  // reported once, not at every repaint
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "lumagrid: cannot write the snapshot /nonexistent/dir/snap.png\n");
  EXPECT_FALSE(SnapshotInPlace());
  unsetenv("LUMAGRID_SNAPSHOT");
  EXPECT_TRUE(SnapshotInPlace()) << "none asked for";
}

}  // namespace
