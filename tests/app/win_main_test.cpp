// WinMain called in-process with raw command lines, as a launcher would
// pass them: the help box, and the failures that end before any window shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/viewer_state.h"
#include "platform/icons.h"
#include "platform/modules.h"
#include "platform/testing/window_testing.h"
#include "platform/win_main.h"
#include "platform/window.h"

namespace {

// This is the root of the image corpus, given at build time.
const std::string Corpus = LUMAGRID_CORPUS_DIR;

// It holds what one WinMain call returned and what it printed on standard output and standard
// error.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// WinMain gets a writable copy of the line, as a launcher would hand it. Both streams are captured
// around the call, so the help text and error lines can be compared whole.
Outcome RunWinMain(const std::string& commandLine) {
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), 10);
  Outcome outcome = {status, testing::internal::GetCapturedStdout(),
                     testing::internal::GetCapturedStderr()};
  return outcome;
}

// This checks every window the windowing layer still holds and reports whether any is visible. The
// failing lines must end before one shows.
bool AnyWindowVisible() {
  for (const Window* window : AllWindows()) {
    if (window->visible) return true;
  }
  return false;
}

// TearDown checks that WinMain released its Direct3D object and its device on the path each test
// took. It then clears the windowing layer and unregisters MainClass, so the next test starts with
// no class and no windows.
class WinMainTest : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(viewerState.direct3d, nullptr);
    EXPECT_EQ(viewerState.device, nullptr);
    ResetWindowing();
    UnregisterClassA("MainClass", GetModuleHandleA(nullptr));
  }
};

// With nothing on the line, WinMain prints the help on standard output and returns 0. It never
// registers MainClass.
TEST_F(WinMainTest, EmptyCommandLineShowsTheHelpAndSucceeds) {
  const Outcome outcome = RunWinMain("");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("Lumagrid v1r2"), std::string::npos);
  EXPECT_NE(outcome.out.find("Please drag and drop an image file on the icon."), std::string::npos);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(FindWindowClass("MainClass"), nullptr);
}

struct FailingLine {
  const char* name;
  std::string commandLine;
  // The path can be empty when the line holds no quoted text.
  std::string path;  // as named on the error line
  const char* what;
};

class WinMainFails : public WinMainTest, public testing::WithParamInterface<FailingLine> {};

// One slash and 259 x's make 260 bytes, the length the too_long case expects to be refused.
const std::string LongPath = "/" + std::string(259, 'x');

// The unquoted line gives an empty path, as a pair of empty quotes does, because only a quoted
// text names a file.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, WinMainFails,
    testing::Values(FailingLine{"missing", "\"/no/such/picture.png\"", "/no/such/picture.png",
                                "cannot load the image (0x88760B59)"},
                    FailingLine{"unsupported", "\"" + Corpus + "/README.md\"",
                                Corpus + "/README.md", "cannot load the image (0x88760B59)"},
                    FailingLine{"empty_quotes", "\"\"", "", "cannot load the image (0x88760B59)"},
                    FailingLine{"unquoted", Corpus + "/ppm/hopper.ppm", "",
                                "cannot load the image (0x88760B59)"},
                    FailingLine{"too_long", "\"" + LongPath + "\"", LongPath,
                                "the path is 260 bytes or longer (0x800700CE)"}),
    [](const testing::TestParamInfo<FailingLine>& info) { return info.param.name; });

// Every failure returns 1, writes exactly one error line naming the path, prints nothing on
// standard output and leaves no window visible.
TEST_P(WinMainFails, WithStatusOneAndOneLineNamingTheFile) {
  const Outcome outcome = RunWinMain(GetParam().commandLine);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "lumagrid: \"" + GetParam().path + "\": " + GetParam().what + "\n");
  EXPECT_EQ(outcome.out, "") << "the help box is the only message box";
  EXPECT_FALSE(AnyWindowVisible());
}

TEST_F(WinMainTest, ShowsAQuotedPathWithSpacesAfterOtherText) {
  // An unterminated quote runs to the end of the line; the path keeps its
  // spaces. The headless window closes itself after its first picture.
  const Outcome outcome =
      RunWinMain("ignored \"" + Corpus + "/ppm/hopper.ppm\" \"" + Corpus + "/missing.png");
  // Status 0 and an empty error stream show that only the first quoted path was used; the missing
  // second file caused no error.
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const WindowClass* windowClass = FindWindowClass("MainClass");
  ASSERT_NE(windowClass, nullptr);
  // The class's icon must carry the four images of the viewer's icon group.
  EXPECT_EQ(IconImagesOf(windowClass->icon).size(), 4u) << "the icon group 103";
}

}  // namespace
