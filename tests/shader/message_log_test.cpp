/*
 * Checks MessageLog. Errors and warnings are added with an optional position, a number and
 * printf-style text, and BuildMessageBuffer joins them in reporting order into one zero-terminated
 * buffer. SetWarningRule sets a rule per warning number that can drop a warning, show it once or
 * turn it into an error. ErrorCount and WarningCount count only the messages that were kept.
 */
#include "shader/message_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TokenRecord At(const char* fileName, std::uint32_t line) {
  // Only the file name and line are set; value-initialisation zeroes every other field.
  TokenRecord position{};
  position.fileName = fileName;
  position.line = line;
  return position;
}

// The message buffer as text, checking that its size counts the final zero.
std::string Messages(const MessageLog& log) {
  ResultBuffer* buffer = nullptr;
  EXPECT_EQ(log.BuildMessageBuffer(&buffer), S_OK);
  if (buffer == nullptr) return "<none>";
  std::string text(static_cast<const char*>(buffer->GetData()), buffer->GetSize());
  buffer->Release();
  EXPECT_EQ(text.back(), '\0');
  text.pop_back();
  return text;
}

TEST(MessageLog, FormatsPositionNumberAndTextInReportingOrder) {
  MessageLog log;
  EXPECT_EQ(Messages(log), "<none>");
  TokenRecord five = At("a.vsh", 5);
  TokenRecord two = At(nullptr, 2);
  TokenRecord zero = At("b.inc", 0);
  log.AddError(&five, 2000, "syntax error : unexpected %s", "token ','");
  log.AddError(&two, 1510, "unexpected #endif");
  log.AddError(nullptr, 0, "failed to open source file: '%s'", "a.inc");
  log.AddError(&zero, 0, "error: %s", "stop here");
  log.AddWarning(&two, 2015, "vs_1_0 is no longer supported; using vs_1_1");
  log.AppendText("as given\n");
  EXPECT_EQ(Messages(log),
            "a.vsh(5): error X2000: syntax error : unexpected token ','\n"
            "(2): error X1510: unexpected #endif\n"
            "failed to open source file: 'a.inc'\n"
            "b.inc(1): error: stop here\n"
            "(2): warning X2015: vs_1_0 is no longer supported; using vs_1_1\n"
            "as given\n");
  EXPECT_EQ(log.ErrorCount(), 4u);
  EXPECT_EQ(log.WarningCount(), 1u);
}

TEST(MessageLog, OneWarningGivesOneLineAndItsTerminator) {
  MessageLog log;
  TokenRecord one = At(nullptr, 1);
  log.AddWarning(&one, 2015, "vs_1_0 is no longer supported; using vs_1_1");
  ResultBuffer* buffer = nullptr;
  ASSERT_EQ(log.BuildMessageBuffer(&buffer), S_OK);
  const char expected[] = "(1): warning X2015: vs_1_0 is no longer supported; using vs_1_1\n";
  // sizeof the literal counts its zero, so the buffer size must include the terminator too.
  EXPECT_EQ(buffer->GetSize(), sizeof expected);
  EXPECT_STREQ(static_cast<const char*>(buffer->GetData()), expected);
  buffer->Release();
  EXPECT_EQ(log.ErrorCount(), 0u);
  // A null output pointer is accepted and still returns S_OK.
  EXPECT_EQ(log.BuildMessageBuffer(nullptr), S_OK);
}

TEST(MessageLog, LongMessagesAreCutAndStillEndTheLine) {
  MessageLog log;
  std::string name(5000, 'n');
  TokenRecord position = At(name.c_str(), 3);
  log.AddError(&position, 2000, "text");
  std::string text = Messages(log);
  // Each line is capped. The 5000-character name is cut to 4094 characters, then the newline and
  // the zero make 4096, so neither the line number nor the text survives.
  EXPECT_EQ(text, std::string(4094, 'n') + "\n");
}

struct RuleCase {
  const char* name;
  std::uint32_t specifier;
  const char* expected;  // after reporting 2015 twice
  std::uint32_t errors;
  std::uint32_t warnings;
};

class WarningRules : public testing::TestWithParam<RuleCase> {};

// Both reports use the same number, so "once" can show whether the second report is dropped. An
// error rule moves both reports from the warning count to the error count.
TEST_P(WarningRules, DecideWhetherAndHowAWarningShows) {
  const RuleCase& c = GetParam();
  MessageLog log;
  ASSERT_EQ(log.SetWarningRule(2015, c.specifier), S_OK);
  TokenRecord one = At(nullptr, 1);
  log.AddWarning(&one, 2015, "w%d", 1);
  log.AddWarning(&one, 2015, "w%d", 2);
  EXPECT_EQ(Messages(log), c.expected);
  EXPECT_EQ(log.ErrorCount(), c.errors);
  EXPECT_EQ(log.WarningCount(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Specifiers, WarningRules,
    testing::Values(
        RuleCase{"Default", 255, "(1): warning X2015: w1\n(1): warning X2015: w2\n", 0, 2},
        RuleCase{"Once", 16, "(1): warning X2015: w1\n", 0, 1},
        RuleCase{"Error", 15, "(1): error X2015: w1\n(1): error X2015: w2\n", 2, 0},
        RuleCase{"Disable", 0, "<none>", 0, 0}, RuleCase{"LevelTwo", 2, "<none>", 0, 0},
        RuleCase{"LevelOne", 1, "(1): warning X2015: w1\n(1): warning X2015: w2\n", 0, 2}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(MessageLog, RulesCombineAndKeepTheirOwnNumbers) {
  MessageLog log;
  TokenRecord one = At(nullptr, 1);
  // Numbers set out of order still find their own rule.
  log.SetWarningRule(3000, 0);
  log.SetWarningRule(1000, 16);
  log.SetWarningRule(2000, 2);
  log.SetWarningRule(1000, 15);  // level replaced, once kept but ignored for errors
  log.AddWarning(&one, 1000, "a");
  log.AddWarning(&one, 1000, "b");
  log.AddWarning(&one, 2000, "c");
  log.AddWarning(&one, 3000, "d");
  log.AddWarning(&one, 4000, "e");
  log.SetWarningRule(1000, 1);  // back to a once-only warning of level 1
  log.AddWarning(&one, 1000, "f");
  log.AddWarning(&one, 1000, "g");
  log.SetWarningRule(1000, 255);  // default clears once
  log.AddWarning(&one, 1000, "h");
  // Rule 15 makes a and b errors, even with once set. Level 2 on 2000 drops c, and 0 on 3000 drops
  // d. 4000 has no rule, so e is shown. Under level 1 with once kept, only f shows, and 255 clears
  // once so h shows.
  EXPECT_EQ(Messages(log),
            "(1): error X1000: a\n(1): error X1000: b\n(1): warning X4000: e\n"
            "(1): warning X1000: f\n(1): warning X1000: h\n");
}

}  // namespace
