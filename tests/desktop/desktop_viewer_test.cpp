// The real lumagrid program on a real X server (a private Xvfb per test):
// what the screen shows, read back from the server, and how the window
// follows resizing, closing, signals, keys and dropped files. Skipped, with
// the reason, where Xvfb cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "viewer_process.h"
#include "x_server.h"

namespace {

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 800;
const std::string ScreenSize = "1280x800";
const std::string Flower = std::string(LUMAGRID_SOURCE_DIR) + "/data/flower.png";  // 480 x 360
const std::string Hopper = std::string(LUMAGRID_CORPUS_DIR) + "/ppm/hopper.ppm";   // 128 x 128

Clock::time_point Deadline() {
  return Clock::now() + PatientWait;
}

bool SameSize(const Capture& a, const Capture& b) {
  return a.width == b.width && a.height == b.height;
}

// The picture point-sampled to width x height from pixel centres, as the
// runtime stretches a back buffer onto a resized window.
Capture Stretched(const Capture& picture, int width, int height) {
  Capture out{width, height, {}};
  for (int y = 0; y < height; ++y) {
    const int row = static_cast<int>((2LL * y + 1) * picture.height / (2LL * height));
    for (int x = 0; x < width; ++x) {
      const int column = static_cast<int>((2LL * x + 1) * picture.width / (2LL * width));
      out.rgb.push_back(picture.rgb[static_cast<std::size_t>(row) * picture.width + column]);
    }
  }
  return out;
}

// A 2000 x 1500 photo-like picture (larger than the screen): a diagonal
// gradient with four blocks of known grey and fine stripes.
std::string OversizePicture() {
  const std::string path =
      testing::TempDir() + "lumagrid_desktop_oversize_" + std::to_string(getpid()) + ".ppm";
  constexpr int Width = 2000;
  constexpr int Height = 1500;
  std::string bytes = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      int grey = (x + y) * 255 / (Width + Height);
      if (y % 50 < 3) grey = 255 - grey;
      bytes.append(3, static_cast<char>(grey));
    }
  }
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string FirstDifference(const Capture& shown, const Capture& expected) {
  if (!SameSize(shown, expected)) return "";
  for (std::size_t i = 0; i < shown.rgb.size(); ++i) {
    if (shown.rgb[i] == expected.rgb[i]) continue;
    char text[96];
    std::snprintf(text, sizeof(text), "; pixel (%zu, %zu) is %06X, expected %06X", i % shown.width,
                  i / shown.width, shown.rgb[i], expected.rgb[i]);
    return text;
  }
  return "";
}

class DesktopViewer : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server.Start(ScreenWidth, ScreenHeight, &why)) GTEST_SKIP() << why;
  }

  // Starts the viewer on FILE and waits until its window shows `expected`.
  XWindow ShowAndExpect(const std::string& file, const Capture& expected) {
    if (!viewer.Start(server.DisplayName(), file)) return 0;
    const XWindow window = server.WaitForWindow("Lumagrid", Deadline());
    if (window != 0) ExpectShows(window, expected);
    return window;
  }

  void ExpectShows(XWindow window, const Capture& expected) {
    Capture shown;
    const bool same = server.WaitForPicture(window, Deadline(), &shown, [&](const Capture& c) {
      return SameSize(c, expected) && c.rgb == expected.rgb;
    });
    EXPECT_TRUE(same) << "shown " << shown.width << "x" << shown.height << ", expected "
                      << expected.width << "x" << expected.height
                      << FirstDifference(shown, expected);
  }

  XvfbServer server;
  ViewerProcess viewer;
};

TEST_F(DesktopViewer, PictureThatFitsShowsAsTheHeadlessSnapshotThenFollowsAResize) {
  Capture snapshot;
  ASSERT_TRUE(HeadlessSnapshot(Flower, "", &snapshot));
  ASSERT_EQ(snapshot.width, 480);
  const XWindow window = ShowAndExpect(Flower, snapshot);
  ASSERT_NE(window, 0u) << "no window";
  // The whole picture follows the client area, filling it.
  for (const auto& [width, height] : {std::pair{240, 300}, std::pair{700, 500}}) {
    server.Resize(window, width, height);
    ExpectShows(window, Stretched(snapshot, width, height));
  }
}

TEST_F(DesktopViewer, PictureLargerThanTheScreenFitsItWithItsAspect) {
  const std::string file = OversizePicture();
  Capture snapshot;
  ASSERT_TRUE(HeadlessSnapshot(file, ScreenSize, &snapshot));
  // 2000 x 1500 into 1272 x 773 (the screen less the frame): height-bound.
  EXPECT_EQ(snapshot.width, 1031);
  EXPECT_EQ(snapshot.height, 773);
  ASSERT_NE(ShowAndExpect(file, snapshot), 0u) << "no window";
  std::set<std::uint32_t> greys(snapshot.rgb.begin(), snapshot.rgb.end());
  EXPECT_LE(greys.size(), 4u);
  std::remove(file.c_str());
}

TEST_F(DesktopViewer, CloseRequestEndsTheProgramWithZero) {
  ASSERT_TRUE(viewer.Start(server.DisplayName(), Hopper));
  const XWindow window = server.WaitForWindow("Lumagrid", Deadline());
  ASSERT_NE(window, 0u);
  server.RequestClose(window);
  EXPECT_EQ(viewer.WaitForExit(Deadline()), 0);
  EXPECT_EQ(viewer.ErrorLines(), std::vector<std::string>{});
}

TEST_F(DesktopViewer, TerminationSignalsEndTheProgramWithZero) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ViewerProcess running;
    ASSERT_TRUE(running.Start(server.DisplayName(), Hopper));
    ASSERT_NE(server.WaitForWindow("Lumagrid", Deadline()), 0u);
    running.Signal(signal);
    EXPECT_EQ(running.WaitForExit(Deadline()), 0) << "signal " << signal;
  }
}

TEST_F(DesktopViewer, CloseKeysEndTheProgramWithZero) {
  if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
  for (const char* key : {"Escape", "ctrl+w", "ctrl+q"}) {
    ViewerProcess running;
    ASSERT_TRUE(running.Start(server.DisplayName(), Hopper));
    const XWindow window = server.WaitForWindow("Lumagrid", Deadline());
    ASSERT_NE(window, 0u);
    const std::string command = "DISPLAY=" + server.DisplayName() + " xdotool windowfocus --sync " +
                                std::to_string(window) + " key " + key + " 2>/dev/null";
    // The key again every half second until the program has ended: the
    // window takes keys once it has the focus.
    int status = -1;
    const Clock::time_point deadline = Deadline();
    while (status == -1 && Clock::now() < deadline) {
      std::system(command.c_str());
      status = running.WaitForExit(Clock::now() + std::chrono::milliseconds(500));
    }
    EXPECT_EQ(status, 0) << key;
  }
}

TEST_F(DesktopViewer, LostConnectionEndsWithOneLineAndStatusOne) {
  ASSERT_TRUE(viewer.Start(server.DisplayName(), Hopper));
  ASSERT_NE(server.WaitForWindow("Lumagrid", Deadline()), 0u);
  server.Kill();
  EXPECT_EQ(viewer.WaitForExit(Deadline()), 1);
  EXPECT_EQ(viewer.ErrorLines(),
            std::vector<std::string>{"lumagrid: the connection to the X server was lost"});
}

// Drops go through XDND, as from a file manager.
TEST_F(DesktopViewer, DroppedFileReplacesThePictureAndBadDropsKeepIt) {
  Capture flower, hopper;
  ASSERT_TRUE(HeadlessSnapshot(Flower, "", &flower));
  ASSERT_TRUE(HeadlessSnapshot(Hopper, "", &hopper));
  const XWindow window = ShowAndExpect(Flower, flower);
  ASSERT_NE(window, 0u);

  ASSERT_TRUE(server.DropFiles(window, {Hopper}, Deadline()));
  ExpectShows(window, hopper);  // the window re-fitted to 128 x 128

  const std::string missing = testing::TempDir() + "no such picture.png";
  const std::string directory = testing::TempDir();
  ASSERT_TRUE(server.DropFiles(window, {missing}, Deadline()));
  ASSERT_TRUE(server.DropFiles(window, {directory}, Deadline()));
  ASSERT_TRUE(server.DropFiles(window, {missing, Flower, Hopper}, Deadline()));
  ExpectShows(window, flower);  // the first that loads
  const std::vector<std::string> lines = viewer.ErrorLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "lumagrid: \"" + missing + "\": cannot load the image (0x88760B59)");
  EXPECT_EQ(lines[2], lines[0]);
  EXPECT_NE(lines[1].find(directory), std::string::npos) << lines[1];
}

}  // namespace
