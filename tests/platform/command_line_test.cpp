/*
 * Checks that BuildCommandLine skips argv[0] and joins the remaining arguments with spaces, each
 * one wrapped in double quotes. Embedded quotes are escaped, an empty argument becomes "", and
 * backslashes are doubled only where they come before a quote or the closing quote.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, WrapsEachArgumentInQuotesEscaped) {
  struct Case {
    std::vector<const char*> argv;
    std::string expected;
  };
  const Case cases[] = {
      {{"lumagrid"}, ""},
      {{"lumagrid", "photo.png"}, "\"photo.png\""},
      {{"lumagrid", "/home/me/My Pictures/a b.jpg"}, "\"/home/me/My Pictures/a b.jpg\""},
      {{"lumagrid", "one", "two words", ""}, "\"one\" \"two words\" \"\""},
      // Quotes escaped, backslashes doubled only before a quote or the end.
      {{"lumagrid", "a\"b.png"}, R"("a\"b.png")"},
      {{"lumagrid", "a\\\"b", "dir\\x\\"}, R"("a\\\"b" "dir\x\\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.expected);
  }
}

}  // namespace
