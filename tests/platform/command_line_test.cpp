#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, WrapsEachArgumentInQuotes) {
  struct Case {
    std::vector<const char*> argv;
    std::string expected;
  };
  const Case cases[] = {
      {{"lumagrid"}, ""},
      {{"lumagrid", "photo.png"}, "\"photo.png\""},
      {{"lumagrid", "/home/me/My Pictures/a b.jpg"}, "\"/home/me/My Pictures/a b.jpg\""},
      {{"lumagrid", "one", "two words", ""}, "\"one\" \"two words\" \"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.expected);
  }
}

}  // namespace
