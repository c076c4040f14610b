// The shader text handed to the assembler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/grey_level_shader.h"
#include "include/assemble_from_text.h"

namespace {

// 306 counts the terminating zero, and strlen gives 305. A buffer of exactly 305 bytes has no room
// for the zero, and the call returns 0.
TEST(GreyLevelShader, JoinsSixteenLinesWithLineEndsAndAZero) {
  char text[2048];
  EXPECT_EQ(BuildGreyLevelShaderText(text, sizeof(text)), 306u);
  EXPECT_EQ(std::strlen(text), 305u);
  // 8 + 8 + 11 characters, each line ending in "\r\n".
  EXPECT_EQ(std::string(text, 27), "ps_2_0\r\ndcl t0\r\ndcl_2d s0\r\n");
  EXPECT_EQ(std::string(text + 305 - 13), "mov oC0, r0\r\n");
  EXPECT_EQ(std::strlen(GreyLevelShader[3]), 31u);
  EXPECT_EQ(std::strlen(GreyLevelShader[4]), 31u);
  EXPECT_EQ(BuildGreyLevelShaderText(text, 305), 0u) << "no room for the zero";
}

TEST(GreyLevelShader, AssemblesWithoutMessages) {
  char text[2048];
  const UINT length = BuildGreyLevelShaderText(text, sizeof(text));
  ResultBuffer* tokens = nullptr;
  ResultBuffer* messages = nullptr;
  ASSERT_EQ(AssembleFromText(text, length, nullptr, nullptr, 0, &tokens, &messages), S_OK);
  EXPECT_EQ(messages, nullptr);
  ASSERT_NE(tokens, nullptr);
  const DWORD* words = static_cast<const DWORD*>(tokens->GetData());
  // 0xFFFF0200 is the pixel shader 2.0 version token. GetSize is in bytes, so dividing by 4 gives
  // the index of the last word, the end token.
  EXPECT_EQ(words[0], 0xFFFF0200u) << "ps_2_0";
  EXPECT_EQ(words[tokens->GetSize() / 4 - 1], 0x0000FFFFu) << "end token";
  tokens->Release();
}

}  // namespace
