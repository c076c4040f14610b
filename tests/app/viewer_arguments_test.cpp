// The viewer's command line: quoted texts decoded back into exactly the
// arguments main quoted, and options told from the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/quoted_path.h"
#include "app/viewer_arguments.h"
#include "platform/command_line.h"

namespace {

// Copies the text into a NUL-terminated buffer, because NextQuotedText and ParseViewerArguments
// take a non-const LPSTR and a string literal cannot be passed to them.
std::vector<char> Writable(const std::string& line) {
  std::vector<char> bytes(line.begin(), line.end());
  bytes.push_back('\0');
  return bytes;
}

// This is a round trip: BuildCommandLine quotes argv, and NextQuotedText must give back each
// argument byte for byte, including embedded quotes, trailing backslashes, runs of backslashes and
// the empty argument.
TEST(QuotedText, MainsArgumentsComeBackExactly) {
  const std::vector<const char*> argv = {"lumagrid", "a\"b.png",   "a\\\"b.png",
                                         "ends\\",   "two\\\\",    "C:\\dir\\x.png",
                                         "",         "\\\\\"\"\\", "My Pictures/a b.jpg"};
  // The first text read must equal argv[1], so the program name never comes back as an argument.
  std::vector<char> line = Writable(BuildCommandLine(static_cast<int>(argv.size()), argv.data()));
  LPSTR cursor = line.data();
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const LPCSTR text = NextQuotedText(&cursor);
    ASSERT_NE(text, nullptr) << argv[i];
    EXPECT_STREQ(text, argv[i]);
  }
  // Once every argument is read, the next call returns nullptr rather than another empty text.
  EXPECT_EQ(NextQuotedText(&cursor), nullptr);
}

// These are lines as a launcher writes them. Only the first quoted text is the path, and text
// before it is skipped. An unclosed quote runs to the end of the line, and backslashes that stand
// before no quote stay as they are. A line with no quoted text gives an empty path.
TEST(QuotedText, ReadsLaunchersLines) {
  struct Case {
    const char* line;
    const char* path;
  };
  const Case cases[] = {
      {"\"/a b/c.png\"", "/a b/c.png"},
      {"x \"/first.png\" \"/second.png\"", "/first.png"},
      {"\"/open to the end", "/open to the end"},
      {"\"/open to the end\\\\", "/open to the end\\\\"},
      {"\"C:\\dir\\x.png\"", "C:\\dir\\x.png"},
      {"\"a\\\"b.png\"", "a\"b.png"},
      {"/unquoted.png", ""},
      {"\"\"", ""},
  };
  for (const Case& c : cases) {
    std::vector<char> line = Writable(c.line);
    EXPECT_STREQ(ParseViewerArguments(line.data()).path, c.path) << c.line;
  }
}

// Each case is one quoted text per argument. A leading dash makes an option, and "--" ends
// options, so a later text, even "--", is the file. A lone "-" and "./-x" are files. An unknown
// option gives UsageError, keeps any path already read and names the option.
TEST(ViewerArguments, OptionsUnlessAfterTheEndOfOptions) {
  struct Case {
    const char* line;
    ViewerRequest request;
    const char* path;
    const char* badOption;
  };
  const Case cases[] = {
      {"\"--help\"", ViewerRequest::PrintHelp, "", nullptr},
      {"\"a.png\" \"--version\"", ViewerRequest::PrintVersion, "a.png", nullptr},
      {"\"-x\"", ViewerRequest::UsageError, "", "-x"},
      {"\"--\" \"-x\"", ViewerRequest::ShowFile, "-x", nullptr},
      {"\"--\" \"--\"", ViewerRequest::ShowFile, "--", nullptr},
      {"\"./-x\"", ViewerRequest::ShowFile, "./-x", nullptr},
      {"\"-\"", ViewerRequest::ShowFile, "-", nullptr},
      {"\"a.png\" \"--helpme\"", ViewerRequest::UsageError, "a.png", "--helpme"},
  };
  for (const Case& c : cases) {
    std::vector<char> line = Writable(c.line);
    const ViewerArguments arguments = ParseViewerArguments(line.data());
    EXPECT_EQ(arguments.request, c.request) << c.line;
    EXPECT_STREQ(arguments.path, c.path) << c.line;
    // badOption is compared only where the case expects one.
    if (c.badOption != nullptr) {
      EXPECT_STREQ(arguments.badOption, c.badOption) << c.line;
    }
  }
}

}  // namespace
