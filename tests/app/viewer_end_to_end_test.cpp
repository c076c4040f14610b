// Runs the built lumagrid program headless on image files and compares the
// snapshot of what it presents with the expected four-level picture.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "expected_picture.h"

namespace {

const std::string Corpus = LUMAGRID_CORPUS_DIR;

struct ViewerRun {
  int status = -1;
  std::string output;
};

// Runs the viewer with the given arguments (already quoted for the shell) in
// `folder`, headless unless `environment` (NAME=VALUE ... for the shell) says
// otherwise. `shell` comes first on the viewer's command line ("timeout 10
// env ", or statements such as a ulimit).
ViewerRun RunViewer(const std::string& arguments, const std::string& snapshot, const char* profile,
                    const std::string& environment = "", const std::string& folder = ".",
                    const std::string& shell = "") {
  const std::string command = "cd '" + folder + "' && { " + shell +
                              "LUMAGRID_HEADLESS=1 LUMAGRID_SNAPSHOT='" + snapshot +
                              "' LUMAGRID_D3D_PROFILE='" + profile + "' " + environment + " " +
                              LUMAGRID_BINARY_DIR + "/app/lumagrid " + arguments + "; } 2>&1";
  ViewerRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) run.output += buffer;
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string SnapshotPath(const std::string& name) {
  return testing::TempDir() + "lumagrid_snapshot_" + name + ".png";
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// Checks the size and every pixel of the snapshot against the expectation.
void ExpectShown(const std::string& snapshot, const GreyPicture& expected) {
  GreyPicture shown;
  ASSERT_TRUE(ReadSnapshot(snapshot, &shown)) << snapshot;
  ASSERT_EQ(shown.width, expected.width);
  ASSERT_EQ(shown.height, expected.height);
  int wrong = 0;
  for (std::size_t i = 0; i < shown.levels.size() && wrong < 5; ++i) {
    if (expected.levels[i] >= 0 && shown.levels[i] != expected.levels[i]) {
      ++wrong;
      ADD_FAILURE() << "pixel (" << i % shown.width << ", " << i / shown.width << "): shown "
                    << shown.levels[i] << ", expected " << expected.levels[i];
    }
  }
}

void ExpectViewerShows(const std::string& file, const char* profile, const std::string& name) {
  GreyPicture expected;
  ASSERT_TRUE(ExpectedPicture(file, profile, &expected)) << file;
  const std::string snapshot = SnapshotPath(name);
  std::remove(snapshot.c_str());
  const ViewerRun run = RunViewer(Quoted(file), snapshot, profile);
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectShown(snapshot, expected);
}

class ViewerShowsFile : public testing::TestWithParam<const char*> {};

// Letters and digits kept, anything else an underscore: test and file names
// from a file or profile parameter.
std::string Identifier(std::string text) {
  for (char& c : text) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return text;
}

std::string ParameterName(const testing::TestParamInfo<const char*>& info) {
  return Identifier(info.param);
}

// One or more files of every family the readers take, in the formats that
// lead to different texture formats (with and without alpha, palettes, grey,
// 16 bits per channel, block compression).
INSTANTIATE_TEST_SUITE_P(
    Corpus, ViewerShowsFile,
    testing::Values("bmp/g/rgb24.bmp", "bmp/g/pal8.bmp", "bmp/g/rgb16-565.bmp", "bmp/g/pal4rle.bmp",
                    "tga/200x32_rgba_tl_rle.tga", "tga/200x32_p_bl_raw.tga",
                    "tga/200x32_l_bl_raw.tga", "ppm/hopper.ppm",
                    "dds/dxt1-rgb-4bbp-noalpha_MipMaps-1.dds",
                    "dds/dxt5-argb-8bbp-interpolatedalpha_MipMaps-1.dds", "dds/uncompressed_la.dds",
                    "dds/bgr15.dds", "jpeg/hopper.jpg", "jpeg/hopper_gray.jpg", "png/basn3p08.png",
                    "png/basn6a16.png", "png/basn0g16.png", "png/basn2c08.png"),
    ParameterName);

TEST_P(ViewerShowsFile, InFourGreyLevels) {
  ExpectViewerShows(Corpus + "/" + GetParam(), "", Identifier(GetParam()));
}

// A 24-bit BMP, bottom-up rows, from blue-green-red pixels given top row first.
void WriteBmp24(const std::string& path, int width, int height, const std::vector<BYTE>& bgr) {
  const int rowBytes = (width * 3 + 3) & ~3;
  const int fileSize = 54 + rowBytes * height;
  std::vector<BYTE> bytes(54, 0);
  auto put32 = [&bytes](int at, int value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, fileSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = height - 1; y >= 0; --y) {
    const BYTE* row = &bgr[static_cast<std::size_t>(y) * width * 3];
    bytes.insert(bytes.end(), row, row + width * 3);
    bytes.resize(bytes.size() + (rowBytes - width * 3), 0);
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Primaries, white, magenta (made transparent black by the viewer's key) and
// greys on both sides of each threshold: luminance 63/255 and 64/255 around
// 0.25, 127 and 128 around 0.5, 191 and 192 around 0.75.
// Each test process writes its own copy: ctest runs them side by side.
std::string PrimariesFixture() {
  const std::string path =
      testing::TempDir() + "lumagrid_primaries_" + std::to_string(getpid()) + ".bmp";
  const std::vector<BYTE> bgr = {
      0,   0,   255, 0,  255, 0,  255, 0,   0,   255, 255, 255, 255, 0,   255,
      63,  63,  63,  64, 64,  64, 127, 127, 127, 128, 128, 128, 191, 191, 191,
      192, 192, 192, 0,  0,   0,  255, 0,   255, 10,  200, 30,  250, 250, 250,
  };
  WriteBmp24(path, 5, 3, bgr);
  return path;
}

TEST(Viewer, ShowsPrimariesGreysAndKeyedMagenta) {
  const std::string file = PrimariesFixture();
  ExpectViewerShows(file, "", "primaries");
  GreyPicture shown;
  ASSERT_TRUE(ReadSnapshot(SnapshotPath("primaries"), &shown));
  // The key gives the image a format with alpha, so the sprite blends and
  // every level reaches the screen squared: red 0.299 -> 28, green 0.587 ->
  // 113, blue 0.114 -> 0, white -> 255, magenta -> black.
  const std::vector<int> firstRow(shown.levels.begin(), shown.levels.begin() + 5);
  EXPECT_EQ(firstRow, (std::vector<int>{28, 113, 0, 255, 0}));
}

// Every grey from 0 to 255 in a grey PNG, 16 x 16, shows as its level
// squared (the key gives the picture a format with alpha). The key, magenta,
// is no grey: grey 73, its luminance, must not turn black.
TEST(Viewer, ShowsEveryGreyOfARampAndKeysNone) {
  const std::string path =
      testing::TempDir() + "lumagrid_grey_ramp_" + std::to_string(getpid()) + ".png";
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = 16;
  image.height = 16;
  image.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> greys(256);
  for (int v = 0; v < 256; ++v) greys[v] = static_cast<png_byte>(v);
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, greys.data(), 16, nullptr));
  GreyPicture expected;
  expected.width = expected.height = 16;
  for (int v = 0; v < 256; ++v)
    expected.levels.push_back(v < 64 ? 0 : v < 128 ? 28 : v < 192 ? 113 : 255);
  const std::string snapshot = SnapshotPath("grey_ramp");
  const ViewerRun run = RunViewer(Quoted(path), snapshot, "");
  std::remove(path.c_str());
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectShown(snapshot, expected);
}

// Devices that round textures up to powers of two, that cannot blend, or
// whose sprite sends untransformed vertices: the picture is padded with black
// or alpha-tested, never wrong.
class ViewerOnProfile : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Profiles, ViewerOnProfile,
                         testing::Values("pow2", "noblend", "untransformed", "maxtexture=128"),
                         ParameterName);

TEST_P(ViewerOnProfile, ShowsThePictureAsTheDeviceHoldsIt) {
  const std::string profile = GetParam();
  const std::string name = "profile_" + profile.substr(0, profile.find('='));
  ExpectViewerShows(Corpus + "/tga/200x32_rgba_tl_rle.tga", GetParam(), name + "_tga");
  ExpectViewerShows(PrimariesFixture(), GetParam(), name + "_bmp");
}

TEST(Viewer, UsesTheFirstOfTwoPaths) {
  const std::string first = Corpus + "/png/basn2c08.png";
  GreyPicture expected;
  ASSERT_TRUE(ExpectedPicture(first, "", &expected));
  const std::string snapshot = SnapshotPath("two_paths");
  const ViewerRun run =
      RunViewer(Quoted(first) + " " + Quoted(Corpus + "/ppm/hopper.ppm"), snapshot, "");
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectShown(snapshot, expected);
}

TEST(Viewer, FailsWithStatusOneAndOneLine) {
  const std::string missing = testing::TempDir() + "no such picture.png";
  const std::string snapshot = SnapshotPath("missing");
  std::remove(snapshot.c_str());
  const ViewerRun run = RunViewer(Quoted(missing), snapshot, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "lumagrid: \"" + missing + "\": cannot load the image (0x88760B59)\n");
  EXPECT_FALSE(std::ifstream(snapshot).good()) << "nothing may be presented";
}

// A FIFO is refused at once, not waited on.
TEST(Viewer, RefusesAFifoWithoutWaiting) {
  const std::string fifo = testing::TempDir() + "lumagrid_fifo_" + std::to_string(getpid());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const ViewerRun run =
      RunViewer(Quoted(fifo), SnapshotPath("fifo"), "", "", ".", "timeout 10 env ");
  std::remove(fifo.c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "lumagrid: \"" + fifo + "\": cannot load the image (0x88760B59)\n");
}

// A snapshot asked for and not written fails the run with one line: a script
// must never take a missing or stale file for the picture.
TEST(Viewer, SnapshotNotWrittenFailsTheRun) {
  const std::string picture = Quoted(Corpus + "/ppm/hopper.ppm");
  const std::string unwritable = "/nonexistent/directory/snapshot.png";
  const ViewerRun refused = RunViewer(picture, unwritable, "");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output, "lumagrid: cannot write the snapshot " + unwritable + "\n");

  const std::string snapshot = SnapshotPath("lost");
  std::remove(snapshot.c_str());
  const ViewerRun lost = RunViewer(picture, snapshot, "lost");
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.output,
            "lumagrid: no picture was presented; the snapshot " + snapshot + " was not written\n");

  // Runs that show no window owe no snapshot.
  for (const char* arguments : {"--version", "--help"}) {
    const ViewerRun shown = RunViewer(arguments, snapshot, "");
    EXPECT_EQ(shown.status, 0) << arguments << ": " << shown.output;
    EXPECT_EQ(shown.output.find("no picture was presented"), std::string::npos) << arguments;
  }
}

// A disk that fills while the snapshot is written (a file size limit stands in
// for it): the earlier snapshot stays whole.
TEST(Viewer, FullDiskKeepsTheEarlierSnapshot) {
  const std::string snapshot = SnapshotPath("full_disk");
  std::ofstream(snapshot) << "earlier";
  const ViewerRun run = RunViewer(Quoted(Corpus + "/ppm/hopper.ppm"), snapshot, "", "", ".",
                                  "trap '' XFSZ; ulimit -f 1; ");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "lumagrid: cannot write the snapshot " + snapshot + "\n");
  std::ifstream kept(snapshot);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == "earlier");
}

// A folder of this test process's own under the temporary directory.
std::string ScratchFolder(const std::string& name) {
  const std::string folder =
      testing::TempDir() + "lumagrid_" + name + "_" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  return folder;
}

void CopyFile(const std::string& from, const std::string& to) {
  std::ofstream(to, std::ios::binary) << std::ifstream(from, std::ios::binary).rdbuf();
}

const std::string NamedSample = Corpus + "/png/basn2c08.png";

// Runs the viewer in `folder` with `arguments` and checks that it shows
// NamedSample; the snapshot goes into the folder, each test's own (ctest runs
// tests side by side).
void ExpectShowsNamedSample(const std::string& folder, const std::string& arguments) {
  GreyPicture expected;
  ASSERT_TRUE(ExpectedPicture(NamedSample, "", &expected));
  const std::string snapshot = folder + "/snapshot.png";
  std::remove(snapshot.c_str());
  const ViewerRun run = RunViewer(arguments, snapshot, "", "", folder);
  ASSERT_EQ(run.status, 0) << arguments << ": " << run.output;
  ExpectShown(snapshot, expected);
}

// A file name with a double quote (or backslashes before one) reaches the
// viewer whole: the decoys named by the text before the quote are never
// opened.
TEST(Viewer, ShowsExactlyTheFileWhoseNameHasAQuote) {
  const std::string folder = ScratchFolder("quotes");
  for (const char* decoy : {"a", "a\\", "ends"})
    CopyFile(Corpus + "/ppm/hopper.ppm", folder + "/" + decoy);
  for (const char* name : {"a\"b.png", "a\\\"b.png", "ends\\"}) {
    CopyFile(NamedSample, folder + "/" + name);
    // Single quotes keep every byte of the name for the shell.
    ExpectShowsNamedSample(folder, Quoted(folder + "/" + name));
  }
}

// After "--" an argument that starts with - is the file to show.
TEST(Viewer, TakesAFileNamedLikeAnOptionAfterTheEndOfOptions) {
  const std::string folder = ScratchFolder("dashed");
  CopyFile(NamedSample, folder + "/-x");
  ExpectShowsNamedSample(folder, "-- -x");
}

// Four quadrants, one per level: black, grey 100, grey 160 and white.
std::string QuadrantsFixture(int width, int height) {
  const std::string path =
      testing::TempDir() + "lumagrid_quadrants_" + std::to_string(getpid()) + ".bmp";
  std::vector<BYTE> bgr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int quadrant = (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1);
      bgr.insert(bgr.end(), 3, static_cast<BYTE>(std::vector<int>{0, 100, 160, 255}[quadrant]));
    }
  }
  WriteBmp24(path, width, height, bgr);
  return path;
}

// A picture larger than the screen LUMAGRID_SCREEN names is drawn whole into
// the largest client area of its aspect that fits: 400 x 300 on a 216 x 181
// screen (208 x 154 inside the frame) becomes 205 x 154.
TEST(Viewer, FitsAPictureLargerThanTheScreen) {
  const std::string snapshot = SnapshotPath("oversize");
  const ViewerRun run =
      RunViewer(Quoted(QuadrantsFixture(400, 300)), snapshot, "", "LUMAGRID_SCREEN=216x181");
  ASSERT_EQ(run.status, 0) << run.output;
  GreyPicture shown;
  ASSERT_TRUE(ReadSnapshot(snapshot, &shown));
  ASSERT_EQ(shown.width, 205u);
  ASSERT_EQ(shown.height, 154u);
  // Levels squared by the colour key's alpha, as for any picture with a key.
  const int levels[4] = {0, 28, 113, 255};
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    const UINT x = (quadrant % 2 == 0 ? 1 : 3) * shown.width / 4;
    const UINT y = (quadrant < 2 ? 1 : 3) * shown.height / 4;
    EXPECT_EQ(shown.levels[y * shown.width + x], levels[quadrant]) << "quadrant " << quadrant;
  }
  for (int level : shown.levels) {
    EXPECT_TRUE(level == 0 || level == 28 || level == 113 || level == 255) << level;
  }
}

// Headless, nothing limits the window unless LUMAGRID_SCREEN does.
TEST(Viewer, ShowsALargePictureAtItsSizeWithoutAScreen) {
  const std::string snapshot = SnapshotPath("unlimited");
  const ViewerRun run = RunViewer(Quoted(QuadrantsFixture(2400, 40)), snapshot, "");
  ASSERT_EQ(run.status, 0) << run.output;
  GreyPicture shown;
  ASSERT_TRUE(ReadSnapshot(snapshot, &shown));
  EXPECT_EQ(shown.width, 2400u);
  EXPECT_EQ(shown.height, 40u);
}

// A display that names no server: one warning, then the program runs
// without windows (the help text on standard output) instead of on an
// invisible off-screen window.
TEST(Viewer, DisplayWithoutAServerFallsBackToHeadless) {
  const std::string environment = "LUMAGRID_HEADLESS= WAYLAND_DISPLAY= DISPLAY=:65000";
  const std::string snapshot = SnapshotPath("no_server");
  const ViewerRun help = RunViewer("", snapshot, "", environment);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.find("lumagrid: no display can be opened; running without windows\n"), 0u)
      << help.output;
  EXPECT_NE(help.output.find("Please drag and drop an image file on the icon."), std::string::npos);
  const ViewerRun shown =
      RunViewer(Quoted(Corpus + "/png/basn2c08.png"), snapshot, "", environment);
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_TRUE(std::ifstream(snapshot).good());
}

// A display but no usable SDL library: one line says why, and the program
// runs without windows as it does when no display can be opened.
TEST(Viewer, DisplayWithoutTheWindowSystemLibraryFallsBackToHeadless) {
  const std::string folder = testing::TempDir() + "lumagrid_no_sdl";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/libSDL2-2.0.so.0") << "not a library";
  const std::string environment =
      "LUMAGRID_HEADLESS= WAYLAND_DISPLAY= DISPLAY=:65000 LD_LIBRARY_PATH='" + folder + "'";
  const std::string snapshot = SnapshotPath("no_sdl");
  std::remove(snapshot.c_str());
  const ViewerRun run =
      RunViewer(Quoted(Corpus + "/png/basn2c08.png"), snapshot, "", environment);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("lumagrid: cannot use libSDL2-2.0.so.0: "), 0u) << run.output;
  EXPECT_NE(run.output.find("\nlumagrid: no display can be opened; running without windows\n"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(std::ifstream(snapshot).good());
}

// A run without windows never loads the window system's library (nor the
// libraries it brings), which would cost it more start-up time than its
// picture; the loader's report names every library a process loads.
TEST(Viewer, RunsWithoutWindowsWithoutLoadingTheWindowSystem) {
  const std::string snapshot = SnapshotPath("no_window_system");
  const ViewerRun run =
      RunViewer(Quoted(Corpus + "/png/basn2c08.png"), snapshot, "", "LD_DEBUG=files");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("file=libpng"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("libSDL2"), std::string::npos) << run.output;
}

}  // namespace
