// The version line, the statement grammar, syntax errors and recovery.
#include <gtest/gtest.h>

#include <string>

#include "tests/shader/assemble_helper.h"

namespace {

// One failing source and the exact message text it must produce; each message starts with the
// 1-based line in parentheses and ends with a newline.
struct MessageCase {
  const char* source;
  const char* messages;
};

// Prints only the source, so a failing case is named by the program that caused it.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.source;
}

class AssemblyMessagesTest : public testing::TestWithParam<MessageCase> {};

TEST_P(AssemblyMessagesTest, FailsWithMessages) {
  const Assembly assembly = Assemble(GetParam().source);
  // Each case fails with ResultBadSource and returns messages but no token buffer at all.
  EXPECT_EQ(assembly.result, ResultBadSource);
  EXPECT_FALSE(assembly.hasTokens);
  EXPECT_EQ(assembly.messages, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    VersionAndSyntax, AssemblyMessagesTest,
    testing::Values(
        MessageCase{"", "(1): error X2001: shader version expected\n"},
        MessageCase{"\n\nVS_1_1\nmov r0, v0", "(3): error X2001: shader version expected\n"},
        MessageCase{"tx_1_0\n", "(1): error X2001: shader version expected\n"},
        MessageCase{"ps_2_0\ntexldx r0, t0, s0",
                    "(2): error X2000: syntax error : unexpected token 'texldx'\n"},
        MessageCase{"ps_2_0\ntexld_foo r0, t0, s0",
                    "(2): error X2000: syntax error : unexpected token 'texld_foo'\n"
                    "(2): error X2024: invalid instruction modifiers 'texld_foo'\n"},
        MessageCase{"ps_1_4\ntexld_pp r0, t0",
                    "(2): error X2000: syntax error : unexpected token 'texld_pp'\n"
                    "(2): error X2024: invalid instruction modifiers 'texld_pp'\n"},
        MessageCase{"ps_1_4\nnrm r0, r1",
                    "(2): error X2000: syntax error : unexpected token 'nrm'\n"
                    "(2): error X2023: 'nrm' is not a valid instruction in this shader version\n"},
        MessageCase{"ps_2_0\nMOV r0, v0",
                    "(2): error X2000: syntax error : unexpected token 'MOV'\n"},
        MessageCase{"ps_2_0\nmov r0 v0",
                    "(2): error X2000: syntax error : unexpected token 'v0'\n"},
        MessageCase{"ps_2_0\nmov r0, ",
                    "(2): error X2000: syntax error : unexpected end of file\n"},
        MessageCase{"ps_2_0\ndef c0, 1, 2, 3",
                    "(2): error X2000: syntax error : unexpected end of file\n"},
        MessageCase{"ps_2_0\nmov r0.x.y, v0",
                    "(2): error X2000: syntax error : unexpected token '.'\n"},
        MessageCase{"vs_2_0\ndefb b0, 1",
                    "(2): error X2000: syntax error : unexpected integer '1'\n"},
        MessageCase{"vs_2_0\nentrypoint 5",
                    "(2): error X2000: syntax error : unexpected integer '5'\n"},
        // Recovery: quiet until three tokens are accepted, then statements are
        // checked again.
        MessageCase{"ps_2_0\nmov r0,, v0 , ,\nmov r13, v0\nmov r0 r1\n",
                    "(2): error X2000: syntax error : unexpected token ','\n"
                    "(3): error X2005: invalid register 'r13'\n"
                    "(4): error X2000: syntax error : unexpected token 'r1'\n"},
        MessageCase{"ps_2_0\nmov r0,, v0\nmov r0 r1\n",
                    "(2): error X2000: syntax error : unexpected token ','\n"},
        MessageCase{"ps_2_0\nfoo\nmov r0, r1\nbar",
                    "(2): error X2000: syntax error : unexpected token 'foo'\n"
                    "(4): error X2000: syntax error : unexpected token 'bar'\n"}));

// Two hundred nested brackets exceed the parser's stack, which stops the parse with a single
// message rather than an error per bracket.
TEST(AssemblyGrammarTest, DeepBracketNestingEndsTheParse) {
  std::string source = "vs_2_0\nmov r0, ";
  for (int i = 0; i < 200; ++i) source += "c[";
  source += "a0.x";
  for (int i = 0; i < 200; ++i) source += "]";
  const Assembly assembly = Assemble(source);
  EXPECT_EQ(assembly.result, ResultBadSource);
  // This message carries a line number but no error code, unlike the grammar's own errors.
  EXPECT_EQ(assembly.messages, "(2): yacc stack overflow\n");
}

TEST(AssemblyGrammarTest, SucceedsWithoutMessages) {
  // Dots in the version name are accepted like underscores, and entrypoint statements, even two of
  // them, add no tokens: the stream holds only the version and the one mov with its two operands.
  const Assembly assembly = Assemble("vs.1.1\nmov r0, v0\nentrypoint main\nentrypoint other\n");
  EXPECT_EQ(assembly.result, S_OK);
  EXPECT_EQ(assembly.messages, "");
  EXPECT_EQ(assembly.tokens, (std::vector<std::uint32_t>{0xFFFE0101, 0x00000001, 0x800F0000,
                                                         0x90E40000, 0x0000FFFF}));
}

TEST(AssemblyGrammarTest, OldVersionsAreRaisedWithAWarning) {
  Assembly assembly = Assemble("vs_1_0\nmov r0, v0");
  EXPECT_EQ(assembly.result, S_OK);
  EXPECT_EQ(assembly.messages, "(1): warning X2015: vs_1_0 is no longer supported; using vs_1_1\n");
  ASSERT_FALSE(assembly.tokens.empty());
  EXPECT_EQ(assembly.tokens[0], 0xFFFE0101u);

  assembly = Assemble("ps.1.0\n");
  EXPECT_EQ(assembly.messages, "(1): warning X2015: ps_1_0 is no longer supported; using ps_1_1\n");
  EXPECT_EQ(assembly.tokens, (std::vector<std::uint32_t>{0xFFFF0101, 0x0000FFFF}));

  assembly = Assemble("#pragma warning(disable: 2015)\nvs_1_0\n");
  EXPECT_EQ(assembly.result, S_OK);
  EXPECT_EQ(assembly.messages, "");
}

TEST(AssemblyGrammarTest, ZeroByteEndsTheInput) {
  // sizeof counts the literal's own final zero, so subtracting one keeps the embedded zero byte
  // and the text after it in the string.
  const char raw[] = "ps_2_0\nmov r0, v0\n\0 this is never read";
  const std::string source(raw, sizeof raw - 1);
  const Assembly assembly = Assemble(source);
  EXPECT_EQ(assembly.result, S_OK);
  // Five tokens, as for the same program elsewhere: nothing after the zero byte was assembled.
  EXPECT_EQ(assembly.tokens.size(), 5u);
}

TEST(AssemblyGrammarTest, ErrorsAfterTheEndOfInputFailWithoutTokens) {
  // The text after the zero byte is not assembled, yet its #error directive still fails the whole
  // call, and no token buffer is returned.
  const char raw[] = "ps_2_0\nmov r0, v0\n\0\n#error stop\n";
  const Assembly assembly = Assemble(std::string(raw, sizeof raw - 1));
  EXPECT_EQ(assembly.result, ResultBadSource);
  EXPECT_FALSE(assembly.hasTokens);
  EXPECT_NE(assembly.messages.find("stop"), std::string::npos) << assembly.messages;
}

TEST(AssemblyGrammarTest, MacrosExpandIntoStatements) {
  // The array ends with a pair of null pointers. Macros are replaced before parsing, so OP becomes
  // the opcode and SRC becomes a relative-addressed operand.
  const ShaderMacro macros[] = {{"SRC", "c[a0.x + 2]"}, {"OP", "mov"}, {nullptr, nullptr}};
  const Assembly assembly = Assemble("vs_2_0\nOP r0, SRC", AssembleSkipValidation, macros);
  EXPECT_EQ(assembly.result, S_OK);
  EXPECT_EQ(assembly.tokens, (std::vector<std::uint32_t>{0xFFFE0200, 0x03000001, 0x800F0000,
                                                         0xA0E42002, 0xB0000000, 0x0000FFFF}));
}

TEST(AssemblyGrammarTest, RejectsBadArguments) {
  // Starts non-null to show that the rejected call still clears the token out place.
  ResultBuffer* tokens = reinterpret_cast<ResultBuffer*>(1);
  ResultBuffer* messages = nullptr;
  // Flag value 0x2 is refused, as are a null token out place and null text.
  EXPECT_EQ(AssembleFromText("vs_2_0", 6, nullptr, nullptr, 0x2, &tokens, &messages),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(tokens, nullptr);
  EXPECT_EQ(AssembleFromText("vs_2_0", 6, nullptr, nullptr, 0, nullptr, &messages),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(AssembleFromText(nullptr, 5, nullptr, nullptr, 0, &tokens, &messages),
            D3DERR_INVALIDCALL);
  // A length of 0xFFFFFFFF still assembles, because the string's terminating zero ends the input
  // first.
  EXPECT_EQ(AssembleFromText("vs_2_0", 0xFFFFFFFF, nullptr, nullptr, 0x5, &tokens, &messages),
            S_OK);
  ASSERT_NE(tokens, nullptr);
  // The caller owns the returned token buffer and must release it.
  tokens->Release();
}

}  // namespace
