/*
 * Drives the software shader validator through its Begin, Instruction and End calls and checks
 * what it reports. Validate sends a list of token chunks one call at a time, and the Collect
 * callback gathers each finding into an Outcome. Split builds those chunk lists from a whole
 * stream, and Ps20 builds them from a ps_2_0 frame around a body. One test expects streams of
 * several shader versions to pass with no findings. Another expects each malformed stream to raise
 * a given finding first, and the last looks up the creation function by name among the exports of
 * the loaded d3d9.dll.
 */
#include "d3d/soft/validation/soft_shader_validator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/modules.h"
#include "tests/d3d/grey_level_tokens.h"

namespace {

using namespace d3dsoft;

using Tokens = std::vector<DWORD>;

// One report from the validator: the severity and finding number passed to the callback, with its
// message copied into a string.
struct Finding {
  DWORD severity;
  DWORD number;
  std::string text;
};

// Callback handed to Begin. The context pointer must be a std::vector<Finding>, the file name and
// line arguments are dropped, and it returns 0 for every finding.
HRESULT Collect(const char*, int, DWORD severity, DWORD number, const char* text, void* context) {
  static_cast<std::vector<Finding>*>(context)->push_back({severity, number, text});
  return 0;
}

// Feeds a stream as the assembler does: the version token alone, then one
// instruction per call (instructions carry their length from ps_2_0 and
// vs_2_0 on; `chunks` splits the older versions), then End.
struct Outcome {
  std::vector<Finding> findings;
  // Set once any Instruction call returns a failure code; End's own result is kept apart in end.
  bool instructionFailed = false;
  HRESULT end = S_OK;
};

// Creates a validator, runs Begin, one Instruction per chunk and End, then releases it and expects
// the reference count to reach 0. The chunks get line numbers 1, 2, 3 and so on under the file
// name shader.psh.
Outcome Validate(const std::vector<Tokens>& chunks) {
  Outcome run;
  auto* validator = Direct3DShaderValidatorCreate9();
  EXPECT_EQ(validator->Begin(Collect, &run.findings, 0), S_OK);
  int line = 1;
  for (const Tokens& chunk : chunks) {
    const size_t before = run.findings.size();
    const HRESULT hr = validator->Instruction("shader.psh", line++, chunk.data(),
                                              static_cast<DWORD>(chunk.size()));
    // A failing Instruction call must add at least one finding, and a succeeding one must add
    // none.
    EXPECT_EQ(FAILED(hr), run.findings.size() > before);
    run.instructionFailed |= FAILED(hr);
  }
  run.end = validator->End();
  EXPECT_EQ(validator->Release(), 0u);
  return run;
}

// Splits a stream with length fields into the assembler's calls.
std::vector<Tokens> Split(const Tokens& stream) {
  // The first token is the version and goes out alone, so stream must not be empty.
  std::vector<Tokens> chunks{{stream[0]}};
  for (size_t at = 1; at < stream.size();) {
    // The end token 0xFFFF is a chunk of one. Any other token counts 1 plus the operand count in
    // bits 24 to 27, so 0x0200001F has a field of 2 and makes a chunk of 3 tokens.
    const size_t length = stream[at] == 0xFFFF ? 1 : 1 + ((stream[at] >> 24) & 0xF);
    chunks.emplace_back(stream.begin() + at, stream.begin() + at + length);
    at += length;
  }
  return chunks;
}

constexpr DWORD kPs20 = 0xFFFF0200;
constexpr DWORD kEnd = 0x0000FFFF;
const Tokens kDclT0 = {0x0200001F, 0x80000000, 0xB00F0000};
const Tokens kDclS0 = {0x0200001F, 0x90000000, 0xA00F0800};
const Tokens kTexld = {0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800};
const Tokens kWriteColor = {0x02000001, 0x800F0800, 0x80E40000};

// A ps_2_0 program: declarations, one texld into r0, `body`, mov oC0, r0.
std::vector<Tokens> Ps20(std::vector<Tokens> body) {
  // The body goes after the texld, so r0 is already written when the body runs, and it goes before
  // the final write of r0 to oC0.
  std::vector<Tokens> chunks = {{kPs20}, kDclT0, kDclS0, kTexld};
  chunks.insert(chunks.end(), body.begin(), body.end());
  chunks.push_back(kWriteColor);
  chunks.push_back({kEnd});
  return chunks;
}

TEST(ShaderValidator, AcceptsGoodStreamsSilently) {
  // The vs_1_1 and ps_1_1 streams are cut into calls by hand, while the grey-level stream is cut
  // by Split.
  const std::vector<std::vector<Tokens>> good = {
      Split(kGreyLevelTokens),
      // vs_1_1: dcl_position v0; m4x4 oPos, v0, c0; mov oD0, v0
      {{0xFFFE0101},
       {0x0000001F, 0x80000000, 0x900F0000},
       {0x00000014, 0xC00F0000, 0x90E40000, 0xA0E40000},
       {0x00000001, 0xD00F0000, 0x90E40000},
       {kEnd}},
      // ps_1_1: tex t0; mov r0, t0
      {{0xFFFF0101}, {0x00000042, 0xB00F0000}, {0x00000001, 0x800F0000, 0xB0E40000}, {kEnd}},
      // ps_2_0 with a comment block and sincos into r1.xy
      Ps20({{0x0002FFFE, 0x47554244, 0},
            {0x04000025, 0x80030001, 0x80000000, 0xA0E40000, 0xA0E40001}}),
      // vs_3_0: dcl_position v0; dcl_position o0; mov o0, v0
      {{0xFFFE0300},
       {0x0200001F, 0x80000000, 0x900F0000},
       {0x0200001F, 0x80000000, 0xE00F0000},
       {0x02000001, 0xE00F0000, 0x90E40000},
       {kEnd}},
  };
  for (const auto& stream : good) {
    const Outcome run = Validate(stream);
    // A good stream passes only if no finding at all is collected, no Instruction call fails and
    // End returns S_OK.
    for (const Finding& f : run.findings) ADD_FAILURE() << f.number << ": " << f.text;
    EXPECT_FALSE(run.instructionFailed);
    EXPECT_EQ(run.end, S_OK);
  }
}

// A malformed stream and the finding number it must raise first.
struct BadStream {
  const char* name;
  std::vector<Tokens> chunks;
  DWORD finding;
};

// Repeats one instruction so that the per-program instruction limits can be crossed.
std::vector<Tokens> ManyCopies(const Tokens& instruction, int copies) {
  return std::vector<Tokens>(static_cast<size_t>(copies), instruction);
}

TEST(ShaderValidator, ReportsEachBadStream) {
  const Tokens movR1R0 = {0x02000001, 0x800F0001, 0x80E40000};
  // The counts include the frame that Ps20 supplies. 64 copies of the mov plus the final mov to
  // oC0 make 65 arithmetic instructions, and 32 texlds plus the frame's own make 33 texture
  // instructions. The length field of 0x01000001 claims one operand where two follow, while
  // 0x03000002 claims three where only two are given.
  const std::vector<BadStream> bad = {
      {"unknown version", {{0xFFFF0500}, {kEnd}}, kFindingBadVersion},
      {"vertex token to a pixel version", Ps20({{0x0300003F, 0x800F0000, 0x80E40000}}),
       kFindingUnknownInstruction},
      {"nrm in ps_1_4",
       {{0xFFFF0104}, {0x00000024, 0x800F0000, 0x80E40000}, {kEnd}},
       kFindingUnknownInstruction},
      {"r12 in ps_2_0", Ps20({{0x02000001, 0x800F000C, 0x80E40000}}), kFindingRegisterRange},
      {"c32 in ps_2_0", Ps20({{0x02000001, 0x800F0000, 0xA0E40020}}), kFindingRegisterRange},
      {"write to a constant", Ps20({{0x02000001, 0xA00F0000, 0x80E40000}}), kFindingNotWritable},
      {"read of oC0", Ps20({{0x02000001, 0x800F0000, 0x80E40800}}), kFindingNotReadable},
      {"texld from undeclared s1", Ps20({{0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40801}}),
       kFindingUndeclared},
      {"undeclared t1", Ps20({{0x02000001, 0x800F0000, 0xB0E40001}}), kFindingUndeclared},
      {"r2.y read before written",
       Ps20({{0x02000001, 0x80010002, 0x80E40000}, {0x02000001, 0x800F0000, 0x80550002}}),
       kFindingUninitialized},
      {"65 arithmetic instructions", Ps20(ManyCopies(movR1R0, 64)), kFindingTooManyArithmetic},
      {"33 texture instructions", Ps20(ManyCopies(kTexld, 32)), kFindingTooManyTexture},
      {"length field too short", Ps20({{0x01000001, 0x800F0001, 0x80E40000}}),
       kFindingLengthMismatch},
      {"truncated instruction", Ps20({{0x03000002, 0x800F0001, 0x80E40000}}), kFindingTruncated},
      {"source modifier of ps_1_x", Ps20({{0x02000001, 0x800F0001, 0x84E40000}}),
       kFindingBadModifier},
      {"relative address in ps_2_0", Ps20({{0x03000001, 0x800F0001, 0xA0E42000, 0xB0000000}}),
       kFindingRelativeAddress},
      {"missing end token", {{kPs20}, kDclT0, kDclS0, kTexld, kWriteColor}, kFindingMissingEnd},
      {"tokens after the end",
       {{kPs20}, kDclT0, kDclS0, kTexld, kWriteColor, {kEnd, 0}},
       kFindingAfterEnd},
      {"instruction after the end call",
       {{kPs20}, kDclT0, kDclS0, kTexld, kWriteColor, {kEnd}, movR1R0},
       kFindingAfterEnd},
  };
  // Only the first finding is checked: its number, severity 2 and a non-empty text. The failure
  // may surface at an Instruction call or only at End.
  for (const BadStream& test : bad) {
    SCOPED_TRACE(test.name);
    const Outcome run = Validate(test.chunks);
    ASSERT_FALSE(run.findings.empty());
    EXPECT_EQ(run.findings.front().number, test.finding) << run.findings.front().text;
    EXPECT_EQ(run.findings.front().severity, 2u);
    EXPECT_FALSE(run.findings.front().text.empty());
    EXPECT_TRUE(run.instructionFailed || FAILED(run.end));
  }
}

TEST(ShaderValidator, IsExportedByTheRuntime) {
  // GetModuleHandleA only finds a module that is already loaded in the process; it does not load
  // d3d9.dll.
  const HMODULE runtime = GetModuleHandleA("d3d9.dll");
  ASSERT_NE(runtime, nullptr);
  auto create = reinterpret_cast<Direct3DShaderValidatorCreate9Proc>(
      GetProcAddress(runtime, "Direct3DShaderValidatorCreate9"));
  ASSERT_NE(create, nullptr);
  IDirect3DShaderValidator9* validator = create();
  ASSERT_NE(validator, nullptr);
  void* unknown = nullptr;
  // QueryInterface adds a reference, so the first Release leaves 1 and the second drops the count
  // to 0.
  EXPECT_EQ(validator->QueryInterface(IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(validator->Release(), 1u);
  EXPECT_EQ(validator->Release(), 0u);
}

}  // namespace
