// Token streams the assembler could not have written: each is refused with
// the offset of the token at fault and what is wrong there, and nothing else
// comes back. Comment blocks other than the debug information become hex
// dumps; arguments are checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/shader/disassembly_helper.h"

namespace {

using Tokens = std::vector<std::uint32_t>;

constexpr std::uint32_t Ps20 = 0xFFFF0200;
constexpr std::uint32_t Vs20 = 0xFFFE0200;
constexpr std::uint32_t End = 0x0000FFFF;
// mov r0, r1 in a version with length fields.
constexpr std::uint32_t Mov = 0x02000001;
// Destination r0 and source r1 for Mov. Cases OR extra bits into these or swap them to make a
// single operand invalid.
constexpr std::uint32_t R0 = 0x800F0000;
constexpr std::uint32_t R1 = 0x80E40001;

// One refused stream. The name labels failures, and message is the exact expected message text,
// final newline included.
struct BadStream {
  const char* name;
  Tokens tokens;
  const char* message;
};

TEST(DisassemblerStream, BadStreamsNameTheTokenAndTheFault) {
  // Every message starts with the token index and its byte offset at four bytes per token, so
  // token 3 is byte 12.
  const BadStream cases[] = {
      {"empty", {}, "token 0 (byte 0): the stream is empty: no version token\n"},
      {"unknown version",
       {0xFFFF0105, End},
       "token 0 (byte 0): unknown shader version token 0xffff0105\n"},
      {"truncated operands",
       {0xFFFF0101, 0x00000001, R0},
       "token 3 (byte 12): the stream ends inside an instruction\n"},
      {"no end token", {Ps20, Mov, R0, R1}, "token 4 (byte 16): the stream has no end token\n"},
      {"unknown opcode",
       {Ps20, 0x02000063, R0, R1, End},
       "token 1 (byte 4): unknown opcode 99 (control 0x00) in ps_2_0\n"},
      {"opcode not in version",
       {Ps20, 0x02000010, R0, R1, End},
       "token 1 (byte 4): unknown opcode 16 (control 0x00) in ps_2_0\n"},
      {"length past the end",
       {Ps20, 0x05000001, R0, R1, End},
       "token 1 (byte 4): instruction length 5 runs past the end of the stream (tokens left: 3)\n"},
      {"length too short",
       {Ps20, 0x01000001, R0, R1, End},
       "token 3 (byte 12): the instruction's operands run past its length field\n"},
      {"length too long",
       {Ps20, 0x03000001, R0, R1, R1, End},
       "token 1 (byte 4): instruction length field says 3 tokens, its operands take 2\n"},
      {"impossible register number",
       {Ps20, Mov, 0x800F0020, R1, End},
       "token 2 (byte 8): register 'r32' does not exist in this shader version\n"},
      {"impossible register type",
       {Ps20, Mov, R0, 0xB0E40000 | 0x1000, End},
       "token 3 (byte 12): register type 19 number 0 does not exist in this shader version\n"},
      {"register not in version",
       {Vs20, Mov, R0, 0xA0E40800, End},
       "token 3 (byte 12): register type 10 number 0 does not exist in this shader version\n"},
      {"comment past the end",
       {Ps20, 0x0005FFFE, 1, 2, End},
       "token 1 (byte 4): comment block of 5 tokens runs past the end of the stream (tokens left: "
       "3)\n"},
      {"words after the end",
       {Ps20, End, 0},
       "token 2 (byte 8): tokens follow the end token (1)\n"},
      {"not a parameter",
       {Ps20, Mov, 0x000F0000, R1, End},
       "token 2 (byte 8): token 0x000f0000 is not a parameter token\n"},
      {"modifier not in version",
       {Ps20, Mov, R0, 0x82E40001, End},
       "token 3 (byte 12): source modifier 2 is not in this shader version\n"},
      {"nan definition",
       {Ps20, 0x05000051, 0xA00F0000, 0x7FC00000, 0, 0, 0, End},
       "token 3 (byte 12): def value 0x7fc00000 is not a number\n"},
      {"sub outside ps_1_x",
       {Vs20, 0x03000003, R0, R1, R1, End},
       "token 1 (byte 4): sub is written as add in vs_2_0; opcode 3 has no assembly form there\n"},
      {"modifiers not in version",
       {Vs20, Mov, R0 | 0x00100000, R1, End},
       "token 1 (byte 4): mov with result modifiers 0x00100000 and control 0x00000000 has no "
       "assembly form in vs_2_0\n"},
  };
  // Each case must fail with ResultBadSource and give no text at all, not even the part before the
  // fault, plus exactly the one expected message.
  for (const BadStream& bad : cases) {
    const Disassembly disassembly = Disassemble(bad.tokens);
    EXPECT_EQ(disassembly.result, ResultBadSource) << bad.name;
    EXPECT_EQ(disassembly.text, "") << bad.name;
    EXPECT_EQ(disassembly.messages, bad.message) << bad.name;
  }
}

TEST(DisassemblerStream, OtherCommentBlocksBecomeHexDumpsAndDropOut) {
  // 0x0009FFFE opens a comment of nine tokens, read from bits 16 to 30 as WithoutDebugBlock does.
  // The nine words are dumped eight per line, and the empty comment near the end still gets its
  // header line.
  const Tokens tokens = {Ps20, 0x0009FFFE, 0x42415443, 1,   2,  3,  4,          5,
                         6,    7,          0xFFFFFFFF, Mov, R0, R1, 0x0000FFFE, End};
  const Disassembly disassembly = Disassemble(tokens);
  ASSERT_EQ(disassembly.result, S_OK) << disassembly.messages;
  EXPECT_EQ(disassembly.text,
            "ps_2_0\n"
            "// comment block of 9 tokens\n"
            "// 42415443 00000001 00000002 00000003 00000004 00000005 00000006 00000007\n"
            "// ffffffff\n"
            "mov r0, r1\n"
            "// comment block of 0 tokens\n");
  // The dump lines are text comments, so reassembling drops both blocks and leaves only version,
  // mov and end.
  const Assembly again = Assemble(disassembly.text);
  EXPECT_EQ(again.tokens, (Tokens{Ps20, Mov, R0, R1, End}));
}

TEST(DisassemblerStream, MalformedDebugBlockIsDumpedNotTrusted) {
  // A debug tag whose header claims a line table far outside the block.
  Tokens tokens = {Ps20,       0x000BFFFE, 0x47554244, 40, 0,   0,  0,  0,  1,
                   0x7FFFFFF0, 0,          0,          0,  Mov, R0, R1, End};
  const Disassembly disassembly = Disassemble(tokens);
  ASSERT_EQ(disassembly.result, S_OK) << disassembly.messages;
  // Offset 7 is just past "ps_2_0\n". The block shows up as an ordinary nine-plus-two dump and is
  // not read as debug information, so its line-table offset is never followed.
  EXPECT_EQ(disassembly.text.find("// comment block of 11 tokens\n// 47554244"), 7u)
      << disassembly.text;
}

TEST(DisassemblerStream, ArgumentsAreChecked) {
  const DWORD tokens[] = {Ps20, End};
  ResultBuffer* text = nullptr;
  // A null output pointer, a null token pointer or nonzero flags each give D3DERR_INVALIDCALL.
  EXPECT_EQ(DisassembleTokens(tokens, 2, 0, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(DisassembleTokens(nullptr, 2, 0, &text, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(DisassembleTokens(tokens, 2, 1, &text, nullptr), D3DERR_INVALIDCALL);
  // After the refused calls the output pointer is still null.
  EXPECT_EQ(text, nullptr);
  ASSERT_EQ(DisassembleTokens(tokens, 2, 0, &text, nullptr), S_OK);
  EXPECT_EQ(std::string(static_cast<const char*>(text->GetData())), "ps_2_0\n");
  // The size counts the terminating zero: seven characters of "ps_2_0\n" plus one gives 8.
  EXPECT_EQ(text->GetSize(), 8u);
  text->Release();
}

}  // namespace
