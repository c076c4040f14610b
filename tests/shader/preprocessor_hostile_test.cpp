// Hostile text must end quickly with an error, never hang or exhaust memory.
#include <gtest/gtest.h>

#include <string>

#include "preprocess_helpers.h"

namespace {

// Ten megabytes of random bytes; a tenth of that in the much slower sanitizer
// build, where the fuzzer covers such input at length.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED_BUILD 1
#endif
#endif
#if defined(SANITIZED_BUILD) || defined(__SANITIZE_ADDRESS__)
constexpr std::size_t GarbageBytes = 1u << 20;
#else
constexpr std::size_t GarbageBytes = 10u << 20;
#endif

TEST(PreprocessorHostile, DoublingMacrosHitTheExpansionLimit) {
  std::string text = "#define A0 x x\n";
  for (int i = 1; i <= 40; ++i) {
    text += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
            std::to_string(i - 1) + "\n";
  }
  text += "A40\n";
  Preprocessed out = Preprocess(text);
  EXPECT_EQ(out.result, E_FAIL);
  EXPECT_NE(out.messages.find("(42): macro expansion too large"), std::string::npos);

  std::string calls = "#define D0(x) x x\n";
  for (int i = 1; i <= 40; ++i) {
    calls += "#define D" + std::to_string(i) + "(x) D" + std::to_string(i - 1) + "(x) D" +
             std::to_string(i - 1) + "(x)\n";
  }
  calls += "D40(y)\n";
  EXPECT_EQ(Preprocess(calls).result, E_FAIL);
}

TEST(PreprocessorHostile, DeepConditionalsAndUnclosedCalls) {
  std::string nested;
  for (int i = 0; i < 20000; ++i) nested += "#if 1\n";
  Preprocessed out = Preprocess(nested + "x");
  EXPECT_EQ(out.tokens, "x");
  EXPECT_EQ(out.messages,
            "(20001): error X1502: unexpected end of file\n"
            "(20001): error X1502: unexpected end of file\n");

  std::string call = "#define F(x) x\nF(";
  for (int i = 0; i < 50000; ++i) call += "(a";
  Preprocessed unclosed = Preprocess(call);
  EXPECT_EQ(unclosed.messages, "(2): error X1515: unexpected end of file in macro expansion\n");
}

TEST(PreprocessorHostile, GarbageAndZeroBytes) {
  std::string garbage(GarbageBytes, '\0');
  std::uint32_t state = 12345;
  for (char& byte : garbage) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  Preprocessed out = Preprocess(garbage);
  EXPECT_FALSE(out.messages.empty());

  Preprocessed zero = Preprocess(std::string("a\0b", 3));
  // The zero byte is a one-byte operator token (rendered as nothing).
  EXPECT_EQ(zero.tokens, "a  b");
}

}  // namespace
