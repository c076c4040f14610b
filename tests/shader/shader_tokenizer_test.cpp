/*
 * Checks the shader tokenizer by cutting sample texts into readable token descriptions and
 * comparing them, together with the log's message text, against expected lists. Tokenize runs a
 * fresh tokenizer over one counted text, calling NextToken until EndOfFile and passing each token
 * through Describe, so the cases compare strings rather than token records. The parameterised
 * cases exercise the recognisers. The single tests cover line counting, reads at the end of text,
 * float parsing under another locale, BeginText's argument checks, the target name table and the
 * wording of unexpected-token reports.
 */
#include "shader/shader_tokenizer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "include/result_codes.h"
#include "shader/target_table.h"
#include "shader/unexpected_token.h"

namespace {

// A token as a short readable text: kind letter and value.
std::string Describe(const TokenRecord& token) {
  // Floats go through std::to_string and so show six fixed decimals, with 1.5e-3 reading
  // f0.001500. Versions print as eight upper-case hex digits, so ps_2_0 reads vFFFF0200. Kinds not
  // listed here, EndOfFile among them, read as ?.
  switch (token.kind) {
    case TokenKind::Version: {
      char text[16];
      std::snprintf(text, sizeof text, "v%08X", token.value.version);
      return text;
    }
    case TokenKind::Operator:
      return std::string("o") + token.value.op;
    case TokenKind::Integer:
      return "i" + std::to_string(token.value.integer);
    case TokenKind::IntegerLong:
      return "l" + std::to_string(token.value.integer);
    case TokenKind::IntegerUnsigned:
      return "u" + std::to_string(token.value.integer);
    case TokenKind::Float:
      return "f" + std::to_string(token.value.number);
    case TokenKind::FloatHalf:
      return "h" + std::to_string(token.value.number);
    case TokenKind::FloatSingle:
      return "F" + std::to_string(token.value.number);
    case TokenKind::Identifier:
      return std::string("n") + token.value.string;
    case TokenKind::String:
      return std::string("s") + token.value.string;
    case TokenKind::AngleString:
      return std::string("a") + token.value.string;
    case TokenKind::EndOfLine:
      return "EOL";
    default:
      return "?";
  }
}

// Outcome of one Tokenize run: token descriptions and their lines as parallel lists in source
// order, plus the whole message log as one text.
struct Cut {
  std::vector<std::string> tokens;
  std::vector<std::uint32_t> lines;
  std::string messages;
};

Cut Tokenize(const std::string& text, LexMode mode) {
  TextArena arena;
  MessageLog log;
  ShaderTokenizer tokenizer;
  EXPECT_EQ(tokenizer.BeginText(text.data(), static_cast<std::uint32_t>(text.size()), "t.vsh", 1,
                                &arena, &log),
            S_OK);
  Cut cut;
  TokenRecord token{};
  // The EndOfFile token stops the loop and is not recorded, while EOL tokens are.
  for (tokenizer.NextToken(mode, &token); token.kind != TokenKind::EndOfFile;
       tokenizer.NextToken(mode, &token)) {
    cut.tokens.push_back(Describe(token));
    cut.lines.push_back(token.line);
  }
  // When no buffer comes back, messages stays empty; a returned buffer is released once its text
  // is copied.
  ResultBuffer* buffer = nullptr;
  EXPECT_EQ(log.BuildMessageBuffer(&buffer), S_OK);
  if (buffer != nullptr) {
    cut.messages = static_cast<const char*>(buffer->GetData());
    buffer->Release();
  }
  return cut;
}

struct TokenCase {
  const char* text;
  LexMode mode;
  std::vector<std::string> tokens;
  const char* messages;
};

class TokenizerCases : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerCases, CutsTextIntoTokens) {
  const TokenCase& c = GetParam();
  Cut cut = Tokenize(c.text, c.mode);
  EXPECT_EQ(cut.tokens, c.tokens) << c.text;
  EXPECT_EQ(cut.messages, c.messages) << c.text;
}

constexpr LexMode Asm = LexAssembly;
constexpr LexMode Def = LexDefault;

// Hex and octal truncation is judged by digit count, not value: 0x123456789 keeps its low 32 bits
// 0x23456789 = 591751049, and 0x00000001F is reported though it is 31. Only lower-case 0x starts
// hex and only '-' is taken after e. Without a dot, 1e5 reads as i1 then ne5. Suffixes take one u
// and one l at most. An unterminated string stops at the line end with no EOL token. In assembly
// mode ';' opens a comment and known dotted targets become versions, while vs.9.0 and tx.1.0 fall
// back to a name and floats.
INSTANTIATE_TEST_SUITE_P(
    Recognisers, TokenizerCases,
    testing::Values(
        TokenCase{"ps_2_0 ps.2.0 vs.2.sw", Asm, {"nps_2_0", "vFFFF0200", "vFFFE02FF"}, ""},
        TokenCase{"ps.2.0", Def, {"nps", "f0.200000", "f0.000000"}, ""},
        TokenCase{"vs.9.0", Asm, {"nvs", "f0.900000", "f0.000000"}, ""},
        TokenCase{"tx_1_0 tx.1.0", Asm, {"ntx_1_0", "ntx", "f0.100000", "f0.000000"}, ""},
        TokenCase{"0x123456789",
                  Def,
                  {"i591751049"},
                  "t.vsh(1): error X1002: hex value truncated to 32bits\n"},
        TokenCase{
            "0x00000001F", Def, {"i31"}, "t.vsh(1): error X1002: hex value truncated to 32bits\n"},
        TokenCase{"0X1F 08 0xg", Def, {"i0", "nX1F", "i0", "i8", "i0", "nxg"}, ""},
        TokenCase{"037777777777 040000000000",
                  Def,
                  {"i4294967295", "i0"},
                  "t.vsh(1): error X1003: octal value truncated to 32bits\n"},
        TokenCase{"4294967295 4294967296",
                  Def,
                  {"i4294967295", "i0"},
                  "t.vsh(1): error X1004: decimal value truncated to 32bits\n"},
        TokenCase{"1u 2L 3lu 4uu 5ll", Def, {"u1", "l2", "u3", "u4", "nu", "l5", "nl"}, ""},
        TokenCase{"1.5e-3 1.5e+3 1e5",
                  Def,
                  {"f0.001500", "f1.500000", "ne", "o+", "i3", "i1", "ne5"},
                  ""},
        TokenCase{"1. .5 0.333f 2.0H 1.0x",
                  Def,
                  {"f1.000000", "f0.500000", "F0.333000", "h2.000000", "f1.000000", "nx"},
                  ""},
        TokenCase{"'\\n' 'a' '\\x41' '\\101' '\\q' 'ab'",
                  Def,
                  {"i10", "i97", "i65", "i65", "i113", "o'", "nab", "o'"},
                  ""},
        TokenCase{"'\xff'", Def, {"i4294967295"}, ""},
        TokenCase{"\"a\\tb\" \"c\\\"d\"", Def, {"sa\tb", "sc\"d"}, ""},
        TokenCase{"\"a\\tb\"", LexRawStrings, {"sa\\tb"}, ""},
        TokenCase{"<a\\b.h> <x",
                  LexAngleStrings | LexRawStrings,
                  {"aa\\b.h", "ax"},
                  "t.vsh(1): error X1006: string continues past end of file\n"},
        TokenCase{"\"ab\ncd",
                  Def,
                  {"sab", "ncd"},
                  "t.vsh(1): error X1005: string continues past end of line\n"},
        TokenCase{"'\\",
                  Def,
                  {"o'", "o\\"},
                  "t.vsh(1): error X1007: character continues past end of file\n"},
        TokenCase{"mov r0, r1 ; comment", Asm, {"nmov", "nr0", "o,", "nr1"}, ""},
        TokenCase{"mov r0 ; c", Def, {"nmov", "nr0", "o;", "nc"}, ""},
        TokenCase{"a /* x\n y */ b // c\\\nd\ne", Def, {"na", "nb", "EOL", "ne"}, ""},
        TokenCase{
            "a /* x", Def, {"na"}, "t.vsh(1): error X1001: comment continues past end of file\n"},
        TokenCase{"## #@ ... .. <<= >> -> -= && &= != :: $ \\",
                  Def,
                  {"o##", "o#@", "o...", "o.", "o.", "o<<=", "o>>", "o->", "o-=", "o&&",
                   "o&=", "o!=", "o::", "o$", "o\\"},
                  ""},
        TokenCase{"a\n\n  \n b", Def, {"na", "EOL", "nb"}, ""}));

TEST(Tokenizer, CountsLinesThroughContinuationsAndComments) {
  Cut cut = Tokenize("a \\\nb\n/* x\ny */ c\r\nd \\\r\n e", Def);
  EXPECT_EQ(cut.tokens, (std::vector<std::string>{"na", "nb", "EOL", "nc", "EOL", "nd", "ne"}));
  // The end of line carries the line of the token before it.
  EXPECT_EQ(cut.lines, (std::vector<std::uint32_t>{1, 2, 2, 4, 4, 5, 6}));
}

// A zero byte inside counted text is an operator with empty text, so Describe gives just o, and
// lexing goes on to b.
TEST(Tokenizer, ZeroByteIsAnOperatorAndNeverReadsPastTheEnd) {
  std::string text("a\0b", 3);
  Cut cut = Tokenize(text, Def);
  EXPECT_EQ(cut.tokens, (std::vector<std::string>{"na", "o", "nb"}));
  // Every recogniser stops at the end of text, whatever the last byte is.
  for (const char* tail :
       {"0x", "1.", "1.5e", "1.5e-", "\"", "'", "'\\", "'\\x", "ps.2.", "/", "<<", "."}) {
    // The copy holds exactly the tail's bytes and Tokenize passes that size, so each recogniser
    // meets the end of text in the middle of its own construct; the results are discarded.
    std::string exact(tail);
    Tokenize(exact, Asm | LexAngleStrings);
  }
}

TEST(Tokenizer, FloatsIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The text setlocale returns may be overwritten by the next call, so it is copied first.
  std::string saved = previous != nullptr ? previous : "C";
  // The German locale writes a comma as its decimal separator. If that locale is not installed,
  // the test runs under the saved locale and the flag shows this on failure.
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  // 1e999 has no dot and splits into i1 and ne999, so the overflowing 1.0e999 is token 3 and the
  // underflowing 1.0e-999, read as zero, is token 4.
  Cut cut = Tokenize("0.5 1e999 1.0e999 1.0e-999", Def);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(cut.tokens[0], "f0.500000") << "locale switched: " << switched;
  EXPECT_EQ(cut.tokens[3], "finf");
  EXPECT_EQ(cut.tokens[4], "f0.000000");
}

TEST(Tokenizer, BeginTextChecksItsArguments) {
  TextArena arena;
  MessageLog log;
  ShaderTokenizer tokenizer;
  // A missing arena or log is refused, as is a null text with a nonzero length; a null file name
  // is accepted.
  EXPECT_EQ(tokenizer.BeginText("a", 1, nullptr, 1, nullptr, &log), E_FAIL);
  EXPECT_EQ(tokenizer.BeginText("a", 1, nullptr, 1, &arena, nullptr), E_FAIL);
  EXPECT_EQ(tokenizer.BeginText(nullptr, 3, nullptr, 1, &arena, &log), E_FAIL);
  // With ZeroTerminated a null text is accepted, and the length ends at the first zero byte, so
  // the next text yields ab and then EndOfFile.
  EXPECT_EQ(tokenizer.BeginText(nullptr, ZeroTerminated, nullptr, 1, &arena, &log), S_OK);
  ASSERT_EQ(tokenizer.BeginText("ab\0cd", ZeroTerminated, nullptr, 1, &arena, &log), S_OK);
  TokenRecord token{};
  tokenizer.NextToken(Def, &token);
  tokenizer.NextToken(Def, &token);
  EXPECT_EQ(token.kind, TokenKind::EndOfFile);
  tokenizer.NextToken(Def, &token);
  EXPECT_EQ(token.kind, TokenKind::EndOfFile);
}

TEST(TargetTable, LooksUpNamesWithUsage) {
  DWORD version = 0;
  EXPECT_EQ(LookUpTarget("ps_2_0", TargetForAssembly, &version), S_OK);
  EXPECT_EQ(version, 0xFFFF0200u);
  EXPECT_EQ(LookUpTarget("vs_3_sw", TargetForAssembly, &version), S_OK);
  EXPECT_EQ(version, 0xFFFE03FFu);
  // tx_1_0 is refused for TargetForAssembly yet found with usage 0x4. The bare vs is no target,
  // and a null name gives D3DERR_INVALIDCALL rather than E_FAIL.
  EXPECT_EQ(LookUpTarget("tx_1_0", TargetForAssembly, &version), E_FAIL);
  EXPECT_EQ(LookUpTarget("tx_1_0", 0x4, &version), S_OK);
  EXPECT_EQ(LookUpTarget("vs", TargetForAssembly, &version), E_FAIL);
  EXPECT_EQ(LookUpTarget("PS_2_0", 0, &version), E_FAIL);
  EXPECT_EQ(LookUpTarget(nullptr, 0, &version), D3DERR_INVALIDCALL);
}

TEST(UnexpectedToken, DescribesEachKind) {
  TextArena arena;
  MessageLog log;
  ShaderTokenizer tokenizer;
  const char* text = "vs.1.1 , 7 8l 9u 0.5 2.5h 1.0f abc \"s\" \n";
  ASSERT_EQ(tokenizer.BeginText(text, ZeroTerminated, "a.vsh", 12, &arena, &log), S_OK);
  TokenRecord token{};
  do {
    tokenizer.NextToken(Asm, &token);
    // Integer and float reports rebuild the literal with its suffix, so 9u reads 9ul and 1.0f
    // reads 1f; the number passed becomes the X code.
    ReportUnexpectedToken(&log, 2000, token);
  } while (token.kind != TokenKind::EndOfFile);
  token.kind = TokenKind::AngleString;
  ReportUnexpectedToken(&log, 1500, token);
  token.kind = TokenKind::FloatLong;
  token.value.number = 3;
  ReportUnexpectedToken(&log, 1500, token);
  ResultBuffer* buffer = nullptr;
  ASSERT_EQ(log.BuildMessageBuffer(&buffer), S_OK);
  EXPECT_STREQ(static_cast<const char*>(buffer->GetData()),
               "a.vsh(12): error X2000: syntax error : unexpected version token\n"
               "a.vsh(12): error X2000: syntax error : unexpected token ','\n"
               "a.vsh(12): error X2000: syntax error : unexpected integer '7'\n"
               "a.vsh(12): error X2000: syntax error : unexpected integer '8l'\n"
               "a.vsh(12): error X2000: syntax error : unexpected integer '9ul'\n"
               "a.vsh(12): error X2000: syntax error : unexpected float '0.5'\n"
               "a.vsh(12): error X2000: syntax error : unexpected float '2.5h'\n"
               "a.vsh(12): error X2000: syntax error : unexpected float '1f'\n"
               "a.vsh(12): error X2000: syntax error : unexpected token 'abc'\n"
               "a.vsh(12): error X2000: syntax error : unexpected string constant\n"
               "a.vsh(12): error X2000: syntax error : unexpected end of line\n"
               "a.vsh(13): error X2000: syntax error : unexpected end of file\n"
               "a.vsh(13): error X1500: syntax error : unexpected token\n"
               "a.vsh(13): error X1500: syntax error : unexpected float '3l'\n");
  buffer->Release();
}

}  // namespace
