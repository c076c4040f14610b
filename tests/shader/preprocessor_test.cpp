/*
 * Table-driven checks of the preprocessor's conditionals, expression evaluator and macros, each
 * rendering the resulting tokens and messages through Preprocess. The direct tests call
 * ShaderPreprocessor themselves to check caller macros, line-end tokens, how an #error makes later
 * reads fail, argument checks, switching lex modes mid-stream, where the source position stands,
 * and the bound on expression nesting.
 */
#include "shader/shader_preprocessor.h"

#include <gtest/gtest.h>

#include <string>

#include "include/result_codes.h"
#include "preprocess_helpers.h"

namespace {

// One table row: text in, and the exact rendered tokens and message buffer expected.
struct PreprocessCase {
  const char* name;
  const char* text;
  const char* tokens;
  const char* messages;
};

class PreprocessorCases : public testing::TestWithParam<PreprocessCase> {};

TEST_P(PreprocessorCases, GiveTokensAndMessages) {
  const PreprocessCase& c = GetParam();
  Preprocessed out = Preprocess(c.text);
  EXPECT_EQ(out.tokens, c.tokens) << c.text;
  EXPECT_EQ(out.messages, c.messages) << c.text;
}

// Uses each row's name as its test name, so names must be unique identifiers.
std::string CaseName(const testing::TestParamInfo<PreprocessCase>& info) {
  return info.param.name;
}

// Predefined names: LUMAGRID_ASM_VERSION is 0x900 and DIRECT3D_VERSION expands to 2304, while
// DIRECT3D is false. An #elif expression is evaluated even after a taken branch. A second #else is
// reported yet its text still passes. A directive with a trailing token is reported; #endif still
// closes, but such an #if opens nothing, so its #endif is unexpected. An unclosed #if is reported
// twice at end of file. #error stops all later text, and its message joins continued lines.
// __FILE__ of memory text is empty.
INSTANTIATE_TEST_SUITE_P(
    Conditionals, PreprocessorCases,
    testing::Values(
        PreprocessCase{"PredefinedMacros",
                       "#if LUMAGRID_ASM_VERSION == 0x900\na\n#endif\n#ifdef LUMAGRID_ASM\nb\n"
                       "#endif\n#if DIRECT3D\nc\n#endif\n#ifndef DIRECT3D_VERSION\nd\n#endif\n"
                       "DIRECT3D_VERSION",
                       "a b 2304", ""},
        PreprocessCase{"ElifChosen", "#if 0\na\n#elif 1\nb\n#else\nc\n#endif\nd", "b d", ""},
        PreprocessCase{"OnlyFirstTrueBranch", "#if 1\na\n#elif 1\nb\n#else\nc\n#endif", "a", ""},
        PreprocessCase{"NestedSkipped", "#if 0\n#if 1\na\n#else\nb\n#endif\n#elif 1\nc\n#endif",
                       "c", ""},
        PreprocessCase{"ElifDividesByZeroWhileSkipped", "#if 1\na\n#elif 1/0\nb\n#endif\nc", "a c",
                       "(3): error X1503: division by zero in preprocessor expression\n"},
        PreprocessCase{"ElseAfterElse", "#if 0\n#else\na\n#else\nb\n#endif\nc", "a b c",
                       "(4): error X1514: unexpected #else following #else\n"},
        PreprocessCase{"Misplaced", "#endif\n#else\n#elif 1\na\n#if 1\n#else\n#elif 1\n#endif\nb",
                       "a b",
                       "(1): error X1510: unexpected #endif\n(2): error X1509: unexpected #else\n"
                       "(3): error X1508: unexpected #elif\n"
                       "(7): error X1513: unexpected #elif following #else\n"},
        PreprocessCase{"EndifWithExtraToken", "#if 1\na\n#endif FOO\nb", "a b",
                       "(3): error X1500: syntax error : unexpected token 'FOO'\n"},
        PreprocessCase{"IfWithExtraTokenOpensNothing", "#if 1 FOO\na\n#endif\nb", "a b",
                       "(1): error X1500: syntax error : unexpected token 'FOO'\n"
                       "(3): error X1510: unexpected #endif\n"},
        PreprocessCase{"EmptyIf", "#if\na\n#endif", "a",
                       "(1): error X1500: syntax error : unexpected end of line\n"
                       "(3): error X1510: unexpected #endif\n"},
        PreprocessCase{"DivisionByZeroOpensNothing", "#if 1/0\na\n#endif", "a",
                       "(1): error X1503: division by zero in preprocessor expression\n"
                       "(3): error X1510: unexpected #endif\n"},
        PreprocessCase{"UnknownDirective", "#foo bar\n#if 0\n#foo\n#else\n#endif\na", "a",
                       "(1): error X1504: invalid preprocessor command 'foo'\n"},
        PreprocessCase{"LoneHash", "#\na # b", "a # b",
                       "(1): error X1500: syntax error : unexpected end of line\n"},
        PreprocessCase{"OpenIfReportedAtEachEnd", "#if 1\na", "a",
                       "(2): error X1502: unexpected end of file\n"
                       "(2): error X1502: unexpected end of file\n"},
        PreprocessCase{"LineAndFile", "a\n#line 100 \"a.vsh\"\n__LINE__ __FILE__\n#foo",
                       "a 100 \"a.vsh\"",
                       "a.vsh(101): error X1504: invalid preprocessor command 'foo'\n"},
        PreprocessCase{"LineOfMemoryText", "\n\n\n\n\n\n__LINE__ __FILE__", "7 \"\"", ""},
        PreprocessCase{"LineWithExtraToken", "#line 5 \"x\" y\n__LINE__", "2",
                       "(1): error X1500: syntax error : unexpected token 'y'\n"},
        PreprocessCase{"ErrorStops", "a\n#error  stop \\\n here\nb", "a",
                       "(2): error: stop  here\n"}),
    CaseName);

// Arithmetic is unsigned 32-bit: 1-2 equals 0xFFFFFFFF and -1 > 0 holds; 7/2 truncates to 3. Both
// ?: branches are evaluated, so a 1/0 in the unchosen one fails the #if. defined needs
// parentheses, % is not an operator, and a float is a syntax error. An empty macro and an
// undefined name both count as 0. A function-like macro in a condition is reported, but b still
// comes out and no #endif is unexpected.
INSTANTIATE_TEST_SUITE_P(
    Expressions, PreprocessorCases,
    testing::Values(
        PreprocessCase{
            "Arithmetic",
            "#if 7/2 == 3 && 2*3+1 == 7 && 1-2 == 0xFFFFFFFF && !0 && +1 && (1 ? 2 : 3) == 2\n"
            "yes\n#endif",
            "yes", ""},
        PreprocessCase{"Unsigned", "#if -1 < 0\nno\n#endif\n#if -1 > 0\nyes\n#endif", "yes", ""},
        PreprocessCase{"Precedence", "#if 1 || 0 && 0\na\n#endif\n#if 2 + 3 * 4 == 14\nb\n#endif",
                       "a b", ""},
        PreprocessCase{"BothBranchesEvaluated", "#if 1 ? 1 : 1/0\na\n#endif", "a",
                       "(1): error X1503: division by zero in preprocessor expression\n"
                       "(3): error X1510: unexpected #endif\n"},
        PreprocessCase{"DefinedNeedsParentheses", "#if defined X\n#endif", "",
                       "(1): error X1500: syntax error : unexpected token 'X'\n"
                       "(2): error X1510: unexpected #endif\n"},
        PreprocessCase{"NoBitOperators", "#if 1 % 2\n#endif", "",
                       "(1): error X1500: syntax error : unexpected token '%'\n"
                       "(2): error X1510: unexpected #endif\n"},
        PreprocessCase{"FloatIsSyntaxError", "#if 1.5\n#endif", "",
                       "(1): error X1500: syntax error : unexpected float '1.5'\n"
                       "(2): error X1510: unexpected #endif\n"},
        PreprocessCase{"MacroValues",
                       "#define ONE 1+1\n#define E\n#define SEVEN 7\n#define F(x) x\n"
                       "#if ONE == 1 && E == 0 && SEVEN == 7 && UNDEFINED == 0 && defined(E)\n"
                       "a\n#endif\n#if F == 1\nb\n#endif",
                       "a b",
                       "(8): error X1517: functional defines in preprocessor expressions not yet "
                       "implemented\n"}),
    CaseName);

// A call needs '(' right after the name, and a space before '(' in #define makes the macro
// object-like. A wrong argument count is reported and leaves just the name, arguments dropped.
// Commas inside () or [] do not split arguments. #@ gives the character's code (122 for z). Of two
// ## in a row only the first pastes. Pasting / and / makes a comment that swallows nothing past
// it. A duplicate parameter is reported and binds to the first argument. Redefinition is silent. A
// macro is not re-expanded inside itself. A call started in a skipped section still reads to end
// of file.
INSTANTIATE_TEST_SUITE_P(
    Macros, PreprocessorCases,
    testing::Values(
        PreprocessCase{"FunctionLike", "#define SQ(x) x*x\nSQ(2) SQ (2)", "2 * 2 SQ ( 2 )", ""},
        PreprocessCase{"SpaceMakesObjectLike", "#define SQ (x) x*x\nSQ", "( x ) x * x", ""},
        PreprocessCase{"ArgumentCount", "#define SQ(x) x*x\nSQ() SQ(1,2) SQ(f(1,2)) SQ([a,b])",
                       "SQ SQ f ( 1 , 2 ) * f ( 1 , 2 ) [ a , b ] * [ a , b ]",
                       "(2): error X1516: not enough actual parameters for macro 'SQ'\n"
                       "(2): error X1516: not enough actual parameters for macro 'SQ'\n"},
        PreprocessCase{"CallAtEndOfFile", "#define F(x) x\nF(a", "F",
                       "(2): error X1515: unexpected end of file in macro expansion\n"},
        PreprocessCase{"ArgumentsSpanLines", "#define F(x,y) y x\nF(a\n,b) __LINE__", "b a 3", ""},
        PreprocessCase{"Stringize", "#define S(x) #x\nS(a \"b\\n\" c) S(a+b)",
                       "\"a \"b\\n\" c\" \"a+b\"", ""},
        PreprocessCase{"StringizeEscapesQuotes", "#define S(x) #x\nS(\"a\\\"b\" 'c')",
                       "\"\"a\\\"b\" 'c'\"", ""},
        PreprocessCase{"Charize", "#define C(x) #@x\nC(z)", "122", ""},
        PreprocessCase{"Paste", "#define P(a,b) a##b\nP(x,1) P(1,2)", "x1 12", ""},
        PreprocessCase{"PasteChain", "#define P3(a,b,c) a##b##c\nP3(x,y,z)", "xy ## z", ""},
        PreprocessCase{"PasteToNothing", "#define P(a,b) a##b\nP(/,/) x", "x", ""},
        PreprocessCase{"ArgumentsRescanned", "#define A 1\n#define ID(x) x\nID(A)", "1", ""},
        PreprocessCase{"NameFromExpansionCalls", "#define G(x) [x]\n#define F G\nF(2)", "[ 2 ]",
                       ""},
        PreprocessCase{"DuplicateParameter", "#define F(x,x) x\nF(1,2)", "1",
                       "(1): error X1511: duplicate macro parameter 'x'\n"},
        PreprocessCase{"BadParameterList", "#define F() x\n#define G(a b) x\nF G", "F G",
                       "(1): error X1500: syntax error : unexpected token ')'\n"
                       "(2): error X1500: syntax error : unexpected token 'b'\n"},
        PreprocessCase{"Undefine", "#define A 1\n#undef A\n#undef B\nA", "A", ""},
        PreprocessCase{"Redefine", "#define A 1\n#define A 2\nA", "2", ""},
        PreprocessCase{"NoSelfExpansion", "#define A A B\nA", "A B", ""},
        PreprocessCase{"NoMutualExpansion", "#define A B\n#define B A\nA B", "A B", ""},
        PreprocessCase{"ExpandedInSkippedSection", "#define F(x) x\n#if 0\nF(\n#endif\n", "",
                       "(3): error X1515: unexpected end of file in macro expansion\n"
                       "(5): error X1502: unexpected end of file\n"
                       "(5): error X1502: unexpected end of file\n"}),
    CaseName);

TEST(Preprocessor, CallerMacros) {
  // A null value defines an empty macro, and a caller's DIRECT3D replaces the predefined one; the
  // array ends with a pair of nulls.
  ShaderMacro macros[] = {{"FOO", "3"}, {"EMPTY", nullptr}, {"DIRECT3D", "5"}, {nullptr, nullptr}};
  Preprocessed out =
      Preprocess("#if FOO > 2 && defined(EMPTY)\nyes EMPTY DIRECT3D\n#endif", macros);
  // EMPTY expands to nothing, and DIRECT3D gives the caller's 5.
  EXPECT_EQ(out.tokens, "yes 5");
  EXPECT_EQ(out.messages, "");
  // The caller's text is read with the default mode: ';' is an operator there.
  ShaderMacro semicolon[] = {{"S", "a;b"}, {nullptr, nullptr}};
  EXPECT_EQ(Preprocess("S", semicolon).tokens, "a ; b");
}

TEST(Preprocessor, LineEndsAndDirectivesInTheTokenStream) {
  Preprocessed out = Preprocess("a\n#define X\nb X\n\n#if 0\nc\n#endif\nd", nullptr, nullptr, true);
  // The #define line keeps its line end, while the five line ends from b's line to #endif come out
  // as only two.
  EXPECT_EQ(out.tokens, "a | | b | | d");
}

// Reads without BeginMode; the read that reaches #error fails with an EndOfFile token, and every
// read after it fails too, with just the one error logged.
TEST(Preprocessor, ErrorMakesEveryLaterReadFail) {
  ShaderPreprocessor preprocessor;
  std::string text = "a\n#error x\nb";
  ASSERT_EQ(preprocessor.InitFromText(text.data(), static_cast<std::uint32_t>(text.size()), nullptr,
                                      nullptr),
            S_OK);
  TokenRecord token{};
  EXPECT_EQ(preprocessor.ReadToken(&token), S_OK);
  EXPECT_EQ(preprocessor.ReadToken(&token), S_OK);  // the line end after a
  EXPECT_EQ(preprocessor.ReadToken(&token), E_FAIL);
  EXPECT_EQ(token.kind, TokenKind::EndOfFile);
  EXPECT_EQ(preprocessor.ReadToken(&token), E_FAIL);
  EXPECT_EQ(preprocessor.Log().ErrorCount(), 1u);
}

TEST(Preprocessor, ArgumentChecksAndModes) {
  ShaderPreprocessor preprocessor;
  // A null text with a nonzero size is refused, but a null text of size 0 is an empty input.
  EXPECT_EQ(preprocessor.InitFromText(nullptr, 4, nullptr, nullptr), D3DERR_INVALIDCALL);
  ShaderPreprocessor empty;
  ASSERT_EQ(empty.InitFromText(nullptr, 0, nullptr, nullptr), S_OK);
  // EndMode is refused when no BeginMode came first.
  EXPECT_EQ(empty.EndMode(), D3DERR_INVALIDCALL);
  TokenRecord token{};
  // An empty text yields EndOfFile with S_OK, unlike the E_FAIL after an #error.
  EXPECT_EQ(empty.ReadToken(&token), S_OK);
  EXPECT_EQ(token.kind, TokenKind::EndOfFile);
  // The default mode reads ps.2.0 as a name and floats; assembly mode as a version.
  ShaderPreprocessor modes;
  const char* text = "ps.2.0 ps.2.0";
  ASSERT_EQ(modes.InitFromText(text, ZeroTerminated, nullptr, nullptr), S_OK);
  ASSERT_EQ(modes.ReadToken(&token), S_OK);
  EXPECT_EQ(token.kind, TokenKind::Identifier);
  // These two reads use up the rest of the first ps.2.0, so the second is lexed under the new
  // mode.
  modes.ReadToken(&token);
  modes.ReadToken(&token);
  ASSERT_EQ(modes.BeginMode(LexAssembly), S_OK);
  ASSERT_EQ(modes.ReadToken(&token), S_OK);
  EXPECT_EQ(token.kind, TokenKind::Version);
  EXPECT_EQ(modes.EndMode(), S_OK);
}

TEST(Preprocessor, SourceTextFollowsTheRootText) {
  ShaderPreprocessor preprocessor;
  const char* text = "abc def";
  ASSERT_EQ(preprocessor.InitFromText(text, 7, nullptr, nullptr), S_OK);
  TokenRecord token{};
  preprocessor.ReadToken(&token);
  const char* position = nullptr;
  std::uint32_t left = 0;
  preprocessor.SourceText(&position, &left);
  // The preprocessor reads the caller's buffer in place: after "abc" it points three bytes in,
  // with " def" (4 bytes) left.
  EXPECT_EQ(position, text + 3);
  EXPECT_EQ(left, 4u);
  const char* name = "x";
  std::uint32_t line = 0;
  preprocessor.SourceName(&name, &line);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(line, 1u);
}

TEST(Preprocessor, ExpressionNestingIsBounded) {
  auto nested = [](int depth) {
    return "#if " + std::string(depth, '(') + "1" + std::string(depth, ')') + "\na\n#endif";
  };
  EXPECT_EQ(Preprocess(nested(499)).tokens, "a");
  // 499 levels of parentheses parse; 500 overflow the parser stack, and that #if opens nothing, so
  // its #endif is unexpected.
  Preprocessed deep = Preprocess(nested(500));
  EXPECT_EQ(deep.messages, "(1): yacc stack overflow\n(3): error X1510: unexpected #endif\n");
  Preprocessed unary = Preprocess("#if " + std::string(100000, '!') + "1\n#endif");
  // A long run of '!' overflows too; rfind at 0 checks that the message starts with the overflow
  // report.
  EXPECT_EQ(unary.messages.rfind("(1): yacc stack overflow\n", 0), 0u);
}

}  // namespace
