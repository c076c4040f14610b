// Text no shader author would write: it fails with messages, quickly, and
// never reads out of bounds (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/shader/assemble_helper.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string RandomBytes(std::size_t size) {
  // A fixed seed makes every run feed the same bytes. Each 32-bit draw is truncated to one char.
  std::mt19937 generator(7);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(generator());
  return text;
}

struct HostileCase {
  const char* name;
  std::string text;
};

// gtest prints a failing case by its name instead of dumping up to a megabyte of text.
void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileAssemblyTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileAssemblyTest, FailsWithMessagesAndNoTokens) {
  // Every case is assembled with AssembleDebugInfo. It must fail with ResultBadSource, produce no
  // tokens and report at least one message.
  const Assembly assembly = Assemble(GetParam().text, AssembleDebugInfo);
  EXPECT_EQ(assembly.result, ResultBadSource);
  EXPECT_FALSE(assembly.hasTokens);
  EXPECT_FALSE(assembly.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, HostileAssemblyTest,
    testing::Values(HostileCase{"random bytes", "vs_3_0\n" + RandomBytes(1 << 20)},
                    HostileCase{"random bytes without version", RandomBytes(1 << 16)},
                    HostileCase{"nested brackets", "vs_2_0\nmov r0, " + Repeat("c[", 100000)},
                    HostileCase{"long index sum", "vs_2_0\nmov r0, c[" + Repeat("1 + ", 100000)},
                    HostileCase{"operator soup", "ps_2_0\n" + Repeat("(+-!.,[", 50000)},
                    HostileCase{"statements without commas",
                                "ps_2_0\n" + Repeat("mov r0 r1\n", 50000)},
                    HostileCase{"unterminated comment", "ps_2_0\nmov r0, v0 /* and so on"},
                    HostileCase{"unterminated string", "ps_2_0\nmov r0, \"v0"},
                    HostileCase{"unterminated def", "ps_2_0\ndef c0, 1.0f, -"},
                    HostileCase{"long register word",
                                "ps_2_0\nmov r0, " + Repeat("r", 5000) + "_" + Repeat("x", 5000)},
                    HostileCase{"open conditional", "ps_2_0\n#if 1\nmov r0, v0\n"}),
    [](const testing::TestParamInfo<HostileCase>& info) {
      // gtest parameter names allow only letters, digits and underscores, so "random bytes"
      // becomes random_bytes.
      std::string name = info.param.name;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(HostileAssemblyTest, ManyInstructionsAssemble) {
  const std::string text = "vs_3_0\n" + Repeat("mad r0, r1, c[a0.x + 7], -r2.yzxw\n", 30000);
  const Assembly assembly = Assemble(text, AssembleDebugInfo | AssembleSkipValidation);
  EXPECT_EQ(assembly.result, S_OK);
  // Six tokens per mad plus version and end give 2 + 180000 = 180002 tokens, so no debug block is
  // present even though AssembleDebugInfo was asked for.
  EXPECT_EQ(assembly.tokens.size(), 2 + 30000u * 6) << "no debug block: it would not fit a comment";
  // The assembly still succeeds, but the log must contain X2030.
  EXPECT_NE(assembly.messages.find("X2030"), std::string::npos);
}

}  // namespace
