// lumagrid-asm end to end: the built binary on fixture files with includes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Paths are built from macros supplied by the build.
const std::string Tool = LUMAGRID_BINARY_DIR "/tools/lumagrid-asm";
const std::string Fixtures = LUMAGRID_FIXTURES_DIR "/tools/asm";

struct ToolRun {
  // Stays -1 when the shell did not exit normally.
  int status = -1;
  std::string out;
  std::string err;
};

// Binary mode; a file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

class LumagridAsmTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumagrid_asm_XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern must be a writable array; each test gets
    // its own directory.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + scratch_ + "'").c_str()); }

  // The input is written to scratch_/in even when empty, so standard input is always a file;
  // scratch paths are single-quoted for the shell but arguments are pasted as they are, so callers
  // quote their own paths, and out and err are overwritten on each run.
  ToolRun Run(const std::string& arguments, const std::string& input = "") {
    std::ofstream(scratch_ + "/in", std::ios::binary) << input;
    const std::string command = "'" + Tool + "' " + arguments + " <'" + scratch_ + "/in' >'" +
                                scratch_ + "/out' 2>'" + scratch_ + "/err'";
    ToolRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(scratch_ + "/out");
    run.err = ReadFile(scratch_ + "/err");
    return run;
  }

  std::string scratch_;
};

// The expected --hex output: one token per line as eight lower-case hex digits, from the version
// token to the 0000ffff end token, 17 tokens in all.
const char MainTokens[] =
    "ffff0200\n"
    "05000051\na00f0000\n3f800000\n40000000\n40400000\n40800000\n"  // def c0 from nested/leaf.inc
    "0200001f\n80000000\nb00f0000\n"                                // dcl t0 from lib/fallback.inc
    "02000001\n800f0000\na0e40000\n"                                // mov r0, SCALE
    "02000001\n800f0800\n80e40000\n"                                // mov DEST, r0
    "0000ffff\n";

TEST_F(LumagridAsmTest, AssemblesWithIncludesAndMacros) {
  const ToolRun run =
      Run("-I '" + Fixtures + "/lib' -D DEST=oC0 --hex '" + Fixtures + "/main.psh'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, MainTokens);
}

TEST_F(LumagridAsmTest, WritesLittleEndianTokens) {
  const std::string output = scratch_ + "/shader.bin";
  // The same source with the attached -I and -D forms; without --hex the 17 tokens go to the -o
  // file as bytes, least significant first, so ffff0200 becomes 00 02 ff ff, and nothing is
  // printed.
  const ToolRun run =
      Run("-I'" + Fixtures + "/lib' -DDEST=oC0 -o '" + output + "' '" + Fixtures + "/main.psh'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::string bytes = ReadFile(output);
  ASSERT_EQ(bytes.size(), 17u * 4);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x02\xff\xff\x51\x00\x00\x05", 8));
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\xff\xff\x00\x00", 4));
}

TEST_F(LumagridAsmTest, ReadsStandardInputAndAddsDebugInformation) {
  // "-" reads standard input; -g puts a comment token after the version, whose low 16 bits are
  // 0xFFFE and high 16 bits its length in tokens.
  const ToolRun run = Run("-g --no-validate --hex -", "vs_2_0\nmov r0, v0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::uint32_t> tokens;
  for (std::string line; std::getline(lines, line);)
    tokens.push_back(std::stoul(line, nullptr, 16));
  ASSERT_GT(tokens.size(), 3u);
  EXPECT_EQ(tokens[1] & 0xFFFF, 0xFFFEu);
  EXPECT_EQ(tokens[2], 0x47554244u);
  // Version, comment token, its payload, the three tokens of the mov and the end token: 1 + 1 +
  // length + 3 + 1 = 6 + length.
  EXPECT_EQ(tokens.size(), 6 + (tokens[1] >> 16));
}

// A failed assembly is status 1, not the usage status 2: the assembler's message, then one line
// from the tool with the result in hex.
TEST_F(LumagridAsmTest, FailedAssemblyPrintsMessagesAndResult) {
  const ToolRun run = Run("--hex '" + Fixtures + "/broken.psh'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "(3): error X2005: invalid register 'r40'\n"
            "lumagrid-asm: assembly failed with result 0x88760B59\n");
}

// Without -I the include in angle.psh is not found and the error names common.inc; with the
// fixture directory and lib given as include directories it assembles.
TEST_F(LumagridAsmTest, AngleBracketNamesUseOnlyIncludeDirectories) {
  const ToolRun missing = Run("'" + Fixtures + "/angle.psh'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("common.inc"), std::string::npos) << missing.err;
  const ToolRun found =
      Run("-I '" + Fixtures + "' -I '" + Fixtures + "/lib' '" + Fixtures + "/angle.psh'");
  EXPECT_EQ(found.status, 0) << found.err;
}

TEST_F(LumagridAsmTest, UsageErrors) {
  // No input, an unknown option, -o with no value, two inputs, and -D with an empty name; each is
  // status 2 with one line holding the usage hint.
  for (const char* arguments : {"", "--bogus x.psh", "-o", "a.psh b.psh", "-D =1 a.psh"}) {
    const ToolRun run = Run(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.err.find("(usage: lumagrid-asm"), std::string::npos) << arguments;
    // The first newline being the last character means the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
  // A file that cannot be read is a failure, status 1, not a usage error.
  const ToolRun unreadable = Run("'" + scratch_ + "/missing.psh'");
  EXPECT_EQ(unreadable.status, 1);
}

TEST_F(LumagridAsmTest, ReadsAFileNamedLikeAnOptionAfterTheEndOfOptions) {
  std::ofstream(scratch_ + "/-g", std::ios::binary) << "ps_2_0\nmov oC0, c0\n";
  // After "--" the name "-g" is a file, not the debug option; relative names work because the
  // command runs inside the scratch directory.
  const std::string command = "cd '" + scratch_ + "' && '" + Tool + "' --hex -- -g >out 2>err";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadFile(scratch_ + "/err");
  // The output must begin with the ps_2_0 version token.
  EXPECT_EQ(ReadFile(scratch_ + "/out").rfind("ffff0200\n", 0), 0u);
}

// A predicate, relative addressing, a def and a dcl, which the disassembler must reproduce text
// for text.
const char ShaderForDisassembly[] =
    "vs_2_x\n"
    "dcl_texcoord1 v1\n"
    "def c4, 0.5, 1, -2, 0.25\n"
    "(!p0.y) mov r0.xy, c[a0.x + 4]\n";

// Assembled to binary and disassembled, the text comes back unchanged; disassembling the -g hex
// stream from standard input adds a header line and a "// line N" note on each instruction after
// the version line.
TEST_F(LumagridAsmTest, DisassemblesBinaryAndHexStreams) {
  const std::string binary = scratch_ + "/shader.bin";
  ASSERT_EQ(Run("--no-validate -o '" + binary + "' -", ShaderForDisassembly).status, 0);
  const ToolRun fromFile = Run("--disassemble '" + binary + "'");
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, ShaderForDisassembly);
  const ToolRun hex = Run("--no-validate -g --hex -", ShaderForDisassembly);
  const std::string text = scratch_ + "/shader.txt";
  const ToolRun fromHex = Run("--disassemble -o '" + text + "' -", hex.out);
  EXPECT_EQ(fromHex.status, 0) << fromHex.err;
  EXPECT_EQ(fromHex.out, "");
  EXPECT_EQ(ReadFile(text),
            "vs_2_x\n"
            "// debug information from Lumagrid Shader Assembler\n"
            "dcl_texcoord1 v1  // line 2\n"
            "def c4, 0.5, 1, -2, 0.25  // line 3\n"
            "(!p0.y) mov r0.xy, c[a0.x + 4]  // line 4\n");
  // The directory of the -o path does not exist, so writing fails with status 1 and "cannot
  // write".
  const ToolRun unwritable =
      Run("--disassemble -o '" + scratch_ + "/missing/out.txt' '" + binary + "'");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

// Each refused stream reports its token index and, when known, its byte offset; in the first case
// the version token takes bytes 0 to 3, so token 1 starts at byte 4 with only 2 bytes left.
TEST_F(LumagridAsmTest, RefusedStreamsNameTheTokenAndLeaveNoOutputFile) {
  struct BadInput {
    std::string bytes;
    const char* message;
  };
  const BadInput inputs[] = {
      {std::string("\x00\x02\xff\xff\x01\x00", 6),
       "token 1 (byte 4): the stream ends inside a token (2 bytes left)"},
      {"ffff0200\n02000001\n800f0000\n80e40001\n",
       "token 4 (byte 16): the stream has no end token"},
      {"ffff0200\n02000063\n0000ffff\n", "token 1 (byte 4): unknown opcode 99"},
      {"ffff0200\n0000fffe\nxyz\n", "token 2: 'x' is not a token of 1 to 8 hex digits"},
  };
  const std::string output = scratch_ + "/out.txt";
  for (const BadInput& input : inputs) {
    const ToolRun run = Run("--disassemble -o '" + output + "' -", input.bytes);
    EXPECT_EQ(run.status, 1) << input.message;
    EXPECT_EQ(run.err.rfind(std::string("lumagrid-asm: -: ") + input.message, 0), 0u) << run.err;
    // ReadFile returns an empty string for a missing file as well as for an empty one.
    EXPECT_EQ(ReadFile(output), "") << input.message;
  }
  // Neither the output nor a temporary file beside it was left.
  for (const auto& entry : std::filesystem::directory_iterator(scratch_)) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "in" || name == "out" || name == "err") << name;
  }
}

}  // namespace
