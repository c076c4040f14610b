#include <gtest/gtest.h>

#include <string>

#include "preprocess_helpers.h"

namespace {

struct PragmaCase {
  const char* pragma;
  LexMode mode;
  const char* messages;  // after warnings 1, 2 and 3 are each reported twice
};

class WarningPragmas : public testing::TestWithParam<PragmaCase> {};

TEST_P(WarningPragmas, SetRulesOnlyWhenWellFormed) {
  // A preprocessor owned by the test, so its Log stays readable after Preprocess returns.
  ShaderPreprocessor preprocessor;
  Preprocessed out = Preprocess(std::string(GetParam().pragma) + "\nafter", nullptr, nullptr, false,
                                &preprocessor, GetParam().mode);
  EXPECT_EQ(out.tokens, "after");
  MessageLog& log = preprocessor.Log();
  TokenRecord at{};
  for (std::uint32_t number : {1u, 2u, 3u, 1u, 2u, 3u}) log.AddWarning(&at, number, "w");
  EXPECT_EQ(MessageText(log), GetParam().messages) << GetParam().pragma;
}

constexpr const char* AllShown =
    "(1): warning X1: w\n(1): warning X2: w\n(1): warning X3: w\n"
    "(1): warning X1: w\n(1): warning X2: w\n(1): warning X3: w\n";

INSTANTIATE_TEST_SUITE_P(
    Forms, WarningPragmas,
    testing::Values(
        PragmaCase{
            "#pragma warning(disable: 1)", LexAssembly,
            "(1): warning X2: w\n(1): warning X3: w\n(1): warning X2: w\n(1): warning X3: w\n"},
        PragmaCase{"#pragma warning(once: 1 2; error: 3)", LexDefault,
                   "(1): warning X1: w\n(1): warning X2: w\n(1): error X3: w\n(1): error X3: w\n"},
        PragmaCase{"#pragma warning(2: 1 2 3; default: 3)", LexDefault,
                   "(1): warning X3: w\n(1): warning X3: w\n"},
        PragmaCase{"#pragma warning(disable: 1;)", LexAssembly, AllShown},
        PragmaCase{"#pragma warning(disable 1)", LexAssembly, AllShown},
        PragmaCase{"#pragma warning(5: 1)", LexAssembly, AllShown},
        PragmaCase{"#pragma warning(never: 1)", LexAssembly, AllShown},
        PragmaCase{"#pragma warning(disable: x)", LexAssembly, AllShown},
        PragmaCase{"#pragma warning(disable: 1) 2", LexAssembly, AllShown},
        PragmaCase{"#pragma warning disable: 1", LexAssembly, AllShown},
        PragmaCase{"#pragma other(disable: 1)", LexAssembly, AllShown},
        // In assembly mode ';' starts a comment, which cuts the group list short.
        PragmaCase{"#pragma warning(once: 1 2; error: 3)", LexAssembly, AllShown},
        PragmaCase{
            "#pragma warning(disable: 1) ; comment", LexAssembly,
            "(1): warning X2: w\n(1): warning X3: w\n(1): warning X2: w\n(1): warning X3: w\n"}));

// Each case gets a new preprocessor. Empty parentheses reset to the default; an unknown name
// leaves the earlier setting; a trailing token or missing parentheses leaves the default. No case
// adds a message.
TEST(MatrixPragma, SetsPackingOnlyWhenWellFormed) {
  struct Case {
    const char* text;
    std::uint32_t packing;
  } cases[] = {
      {"#pragma pack_matrix(row_major)", MatrixPackingRowMajor},
      {"#pragma pack_matrix(column_major)", MatrixPackingColumnMajor},
      {"#pragma pack_matrix(row_major)\n#pragma pack_matrix()", MatrixPackingDefault},
      {"#pragma pack_matrix(row_major)\n#pragma pack_matrix(diagonal)", MatrixPackingRowMajor},
      {"#pragma pack_matrix(row_major) x", MatrixPackingDefault},
      {"#pragma pack_matrix row_major", MatrixPackingDefault},
  };
  for (const Case& c : cases) {
    ShaderPreprocessor preprocessor;
    Preprocessed out =
        Preprocess(std::string(c.text) + "\nafter", nullptr, nullptr, false, &preprocessor);
    EXPECT_EQ(out.tokens, "after") << c.text;
    EXPECT_EQ(out.messages, "") << c.text;
    EXPECT_EQ(preprocessor.MatrixPacking(), c.packing) << c.text;
  }
}

}  // namespace
