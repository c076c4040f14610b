// The debug information block: layout, line table, file names, size limit.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/shader/assemble_helper.h"

namespace {

// The word that follows the comment token and marks a comment block as debug information.
constexpr std::uint32_t DebugTag = 0x47554244;

// A debug block read back from a token stream.
struct DebugBlock {
  std::uint32_t tokens = 0;  // including comment token and tag
  std::vector<std::uint32_t> header;
  // Points into the token vector given to ReadDebugBlock, so that vector must outlive the block.
  const std::uint8_t* payload = nullptr;

  // memcpy reads a word at any byte offset, whether or not it is aligned.
  std::uint32_t Word(std::uint32_t offset) const {
    std::uint32_t value = 0;
    std::memcpy(&value, payload + offset, 4);
    return value;
  }
  // Offsets count from the payload, which starts after the tag; the string runs to the next zero
  // byte.
  std::string Text(std::uint32_t offset) const {
    return reinterpret_cast<const char*>(payload + offset);
  }
  // Each line-table entry is 8 bytes, starting at offset header[6]. In its first word, the low 16
  // bits hold the line and the high 16 bits the file index; the second word holds the
  // instruction's byte offset in the stream.
  std::uint16_t LineOf(int entry) const {
    return static_cast<std::uint16_t>(Word(header[6] + 8 * entry));
  }
  std::uint16_t FileOf(int entry) const {
    return static_cast<std::uint16_t>(Word(header[6] + 8 * entry) >> 16);
  }
  std::uint32_t OffsetOf(int entry) const { return Word(header[6] + 8 * entry + 4); }
};

// Returns tokens == 0 unless the second token is a comment carrying the debug tag, so callers
// check tokens before touching header or payload.
DebugBlock ReadDebugBlock(const std::vector<std::uint32_t>& tokens) {
  DebugBlock block;
  if (tokens.size() < 3 || (tokens[1] & 0xFFFF) != 0xFFFE || tokens[2] != DebugTag) return block;
  // The comment token's high half counts the words that follow it, and one more covers the comment
  // token itself; for example, 100 following words give tokens == 101.
  block.tokens = (tokens[1] >> 16) + 1;
  block.payload = reinterpret_cast<const std::uint8_t*>(&tokens[3]);
  // The header is the first ten words of the payload.
  for (int i = 0; i < 10; ++i) block.header.push_back(block.Word(4 * i));
  return block;
}

TEST(DebugInfoTest, GreyLevelShaderGetsFifteenLineEntries) {
  const std::string text = GreyLevelShaderText();
  const Assembly assembly = Assemble(text, AssembleDebugInfo | AssembleSkipValidation);
  ASSERT_EQ(assembly.result, S_OK);
  const DebugBlock block = ReadDebugBlock(assembly.tokens);
  ASSERT_GT(block.tokens, 0u);
  const std::uint32_t n = block.tokens;
  // The stream is the plain one with the block behind the version token.
  std::vector<std::uint32_t> withoutBlock(assembly.tokens);
  // Cutting the n block tokens out after the first token must leave the plain stream exactly.
  withoutBlock.erase(withoutBlock.begin() + 1, withoutBlock.begin() + 1 + n);
  EXPECT_EQ(withoutBlock, GreyLevelShaderTokens);

  // The header is 40 bytes and the line table starts right after it. header[1] and header[2] point
  // at the creator name and the source text. header[3] counts file names and header[4] locates
  // their table. header[5] counts line entries, and header[9] locates the entry-point name; a 0
  // means there is none.
  EXPECT_EQ(block.header[0], 40u);
  EXPECT_EQ(block.Text(block.header[1]), "Lumagrid Shader Assembler");
  EXPECT_EQ(block.header[3], 0u);
  EXPECT_EQ(block.header[4], 0u);
  EXPECT_EQ(block.header[5], 15u);
  EXPECT_EQ(block.header[6], 40u);
  EXPECT_EQ(block.header[9], 0u);
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(block.payload + block.header[2]), text.size()),
      text);
  // These are byte positions of each instruction in the plain stream. The block pushes them back
  // by its 4*n bytes: the first instruction, at byte 4 just after the first token, lands at 4 +
  // 4*n.
  const std::uint32_t offsets[] = {4,   16,  28,  52,  76,  92,  108, 120,
                                   132, 148, 168, 184, 204, 220, 240};
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(block.LineOf(i), i + 2);
    EXPECT_EQ(block.FileOf(i), 0xFFFF);
    EXPECT_EQ(block.OffsetOf(i), offsets[i] + 4 * n);
    // At each recorded offset, the low 16 bits of the token agree with the plain stream's
    // instruction.
    EXPECT_EQ(assembly.tokens[block.OffsetOf(i) / 4] & 0xFFFF,
              withoutBlock[offsets[i] / 4] & 0xFFFF);
  }
}

TEST(DebugInfoTest, EntryPointAndEmptyProgram) {
  const Assembly assembly =
      Assemble("vs_2_0\nentrypoint main\n", AssembleDebugInfo | AssembleSkipValidation);
  ASSERT_EQ(assembly.result, S_OK);
  const DebugBlock block = ReadDebugBlock(assembly.tokens);
  ASSERT_GT(block.tokens, 0u);
  // Entry points add no line entries, so the table is empty and its offset is left at 0.
  EXPECT_EQ(block.header[5], 0u);
  EXPECT_EQ(block.header[6], 0u);
  EXPECT_EQ(block.Text(block.header[9]), "main");
  EXPECT_EQ(block.Text(block.header[2]), "vs_2_0\nentrypoint main\n");
  // The stream is the first token, the block and one more token; the program has no instructions.
  EXPECT_EQ(assembly.tokens.size(), 2 + block.tokens);
}

// Serves include files from memory.
class MemoryIncludes final : public IncludeHandler {
 public:
  // Include texts by name; a name missing from the map fails the open with E_FAIL.
  std::map<std::string, std::string> files;
  HRESULT STDMETHODCALLTYPE OpenInclude(IncludeKind, LPCSTR name, LPCVOID, LPCVOID* data,
                                        UINT* bytes) override {
    const auto found = files.find(name);
    if (found == files.end()) return E_FAIL;
    *data = found->second.data();
    *bytes = static_cast<UINT>(found->second.size());
    return S_OK;
  }
  // Nothing to free, because the map keeps owning the text.
  HRESULT STDMETHODCALLTYPE CloseInclude(LPCVOID) override { return S_OK; }
};

TEST(DebugInfoTest, FileNamesAreNumberedFromTheLastStatement) {
  MemoryIncludes includes;
  includes.files["a.inc"] = "mov r0, v0\nmov r1, v1\n";
  includes.files["b.inc"] = "\nmov r2, v2\n";
  const Assembly assembly =
      Assemble("vs_2_0\n#include \"a.inc\"\n#include \"b.inc\"\n#include \"a.inc\"\n",
               AssembleDebugInfo | AssembleSkipValidation, nullptr, &includes);
  ASSERT_EQ(assembly.result, S_OK) << assembly.messages;
  const DebugBlock block = ReadDebugBlock(assembly.tokens);
  // Three includes name only two files, so the second inclusion of a.inc reuses its entry.
  ASSERT_EQ(block.header[3], 2u);
  ASSERT_EQ(block.header[5], 5u);
  // header[4] locates a table of offsets, each pointing at a name in the payload.
  const std::string newest = block.Text(block.Word(block.header[4]));
  const std::string older = block.Text(block.Word(block.header[4] + 4));
  EXPECT_NE(newest.find("a.inc"), std::string::npos);
  EXPECT_NE(older.find("b.inc"), std::string::npos);
  const std::uint16_t files[] = {0, 0, 1, 0, 0};
  const std::uint16_t lines[] = {1, 2, 2, 1, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(block.FileOf(i), files[i]) << i;
    EXPECT_EQ(block.LineOf(i), lines[i]) << i;
  }
  EXPECT_NE(block.header[2], 0u) << "the root text came from memory";
}

TEST(DebugInfoTest, LinesAreStoredModulo65536) {
  const Assembly assembly =
      Assemble("vs_2_0\n#line 65537\nmov r0, v0\n", AssembleDebugInfo | AssembleSkipValidation);
  ASSERT_EQ(assembly.result, S_OK) << assembly.messages;
  const DebugBlock block = ReadDebugBlock(assembly.tokens);
  ASSERT_EQ(block.header[5], 1u);
  // #line sets the line to 65537, which the 16-bit field stores as 65537 mod 65536 = 1.
  EXPECT_EQ(block.LineOf(0), 1);
}

TEST(DebugInfoTest, OversizedBlockIsLeftOutWithAWarning) {
  std::string text = "vs_2_0\nmov r0, v0\n";
  text += "// " + std::string(0x8000 * 4, 'x') + "\n";
  const Assembly assembly = Assemble(text, AssembleDebugInfo | AssembleSkipValidation);
  EXPECT_EQ(assembly.result, S_OK);
  EXPECT_EQ(assembly.messages,
            "(4): warning X2030: debug info exceeds maximum comment size; no debug info emitted\n");
  // Only the debug block is left out; the program itself is assembled as usual.
  EXPECT_EQ(assembly.tokens, (std::vector<std::uint32_t>{0xFFFE0200, 0x02000001, 0x800F0000,
                                                         0x90E40000, 0x0000FFFF}));
}

}  // namespace
