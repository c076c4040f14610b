// The round trip, driven from the instruction and register tables: every
// instruction form of every version (with every mnemonic suffix the version
// takes) and every register name, assembled, disassembled and assembled
// again, must give the same tokens word for word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grey_level_shader.h"
#include "shader/instruction_catalog.h"
#include "d3d/shader_version_column.h"
#include "tests/shader/disassembly_helper.h"

namespace {

// Indexed by version column, so the order must follow the numbering behind ColumnVs11, ColumnVs30
// and IsVertexColumn. Each name is also the first line of every generated program and the label in
// failure messages.
const char* const VersionNames[VersionColumnCount] = {
    "vs_1_1", "vs_2_0", "vs_2_x", "vs_2_sw", "vs_3_0",  "vs_3_sw", "ps_1_1", "ps_1_2",
    "ps_1_3", "ps_1_4", "ps_2_0", "ps_2_x",  "ps_2_sw", "ps_3_0",  "ps_3_sw"};

// Checks the round trip of one program; returns the disassembly.
std::string ExpectRoundTrip(const std::string& program, DWORD flags = AssembleSkipValidation) {
  // The first pass uses the caller's flags. By default these are AssembleSkipValidation, so the
  // fixed operands from OperandsOf are accepted even where validation would refuse them. The
  // second pass assembles the disassembly with Assemble's default flags.
  const Assembly first = Assemble(program, flags);
  EXPECT_EQ(first.result, S_OK) << program << first.messages;
  // After a failed first assembly there are no tokens to disassemble, so the function returns
  // empty text. Any caller that compares the returned text then fails as well.
  if (first.result != S_OK) return "";
  const Disassembly text = Disassemble(first.tokens);
  EXPECT_EQ(text.result, S_OK) << program << text.messages;
  const Assembly second = Assemble(text.text);
  EXPECT_EQ(second.result, S_OK) << text.text << second.messages;
  // The debug block behind the version token is dropped from the first stream only, because the
  // reassembled text must give exactly the instructions without it. With flags 0 there is no such
  // block, and the whole stream is compared.
  EXPECT_EQ(second.tokens, WithoutDebugBlock(first.tokens)) << program << "---\n" << text.text;
  return text.text;
}

// Suffixes tried on every mnemonic; the ones the version reads are tested.
const char* const Suffixes[] = {"",
                                "_gt",
                                "_eq",
                                "_ge",
                                "_lt",
                                "_ne",
                                "_le",
                                "_sat",
                                "_pp",
                                "_sat_pp",
                                "_x2",
                                "_x4_sat",
                                "_x8",
                                "_d2",
                                "_d4",
                                "_d8",
                                "_centroid",
                                "_pp_centroid",
                                "_2d",
                                "_cube",
                                "_volume",
                                "_position",
                                "_position1",
                                "_blendweight",
                                "_blendindices2",
                                "_normal",
                                "_psize",
                                "_texcoord",
                                "_texcoord7",
                                "_tangent",
                                "_binormal",
                                "_tessfactor",
                                "_positiont",
                                "_color1",
                                "_fog",
                                "_depth",
                                "_sample15",
                                "_texcoord3_centroid",
                                "_2d_pp"};

// ifc, breakc and setp are written with a comparison suffix, and only they.
bool TakesComparison(const InstructionForm& form) {
  // These three opcodes are the ones the mnemonic table test gets for if_gt, break_le and setp_ne.
  // Only these forms are paired with comparison suffixes.
  return form.opcode == 41 || form.opcode == 45 || form.opcode == 94;
}

bool IsComparison(const std::string& suffix) {
  // A comparison is exactly three characters long and found inside the joined string: "_ge" is
  // found at offset 6, "_x2" is three long but not found, and "_gt_eq" fails on length.
  return suffix.size() == 3 && std::string("_gt_eq_ge_lt_ne_le").find(suffix) != std::string::npos;
}

// The shape character picks the operands. 'F', 'I' and 'B' give a register with four floats, four
// integers or one boolean. 'S' and 'T' give fixed one- and two-operand lists, and '0' gives none.
// Any other shape is read as a digit counting the destination plus its sources.
std::string OperandsOf(const InstructionForm& form, int column) {
  const bool vertex = IsVertexColumn(column);
  switch (form.shape) {
    case 'F':
      return " c3, 0.5, -2, 1.5e10, -0.0";
    case 'I':
      return " i1, 1, -2, 2147483647, -2147483648";
    case 'B':
      return " b2, true";
    case 'S':
      return vertex ? " c1.y" : " r1";
    case 'T':
      return " r1.x, -c0";
    case '0':
      return "";
    default:
      break;
  }
  const char* const sources[] = {", r1", ", -c0.yzx", ", r0.w", ", c1"};
  // vs_1_1 gets the mask xz instead of xyw. For shape '3', form.shape - '1' is 2, so r1 and
  // -c0.yzx are appended, giving " r0.xyw, r1, -c0.yzx".
  std::string operands = column == ColumnVs11 ? " r0.xz" : " r0.xyw";
  for (int i = 0; i < form.shape - '1'; ++i) operands += sources[i];
  return operands;
}

TEST(DisassemblerRoundTrip, EveryInstructionOfEveryVersionWithEverySuffix) {
  int tested = 0;
  for (int column = 0; column < VersionColumnCount; ++column) {
    for (int row = 0; row < InstructionRowCount(); ++row) {
      const InstructionForm form = InstructionRowIn(row, column);
      // '.' marks a row with no form in this version column.
      if (form.shape == '.') continue;
      bool anyWord = false;
      for (const char* suffix : Suffixes) {
        // Comparison suffixes go only to forms that take them, and every other suffix only to
        // forms that do not. So setp is never tried bare and mov is never tried as mov_gt.
        if (IsComparison(suffix) != TakesComparison(form)) continue;
        const std::string word = std::string(form.mnemonic) + suffix;
        // Words the version does not take are skipped rather than failed. What gets tested is
        // exactly what IsMnemonicWord accepts for the column.
        if (!IsMnemonicWord(word.c_str(), column)) continue;
        anyWord = true;
        ++tested;
        ExpectRoundTrip(std::string(VersionNames[column]) + "\n" + word + OperandsOf(form, column) +
                        "\n");
      }
      // Every present form must accept at least one listed word. For comparison forms this means
      // one of the six comparisons, since the bare mnemonic is excluded for them.
      EXPECT_TRUE(anyWord) << form.mnemonic << " in " << VersionNames[column];
    }
  }
  // A lower bound over all columns, so a table or IsMnemonicWord that rejects nearly every word
  // cannot pass by testing almost nothing.
  EXPECT_GT(tested, 900);
}

// The register operand as the first and last number a name takes.
std::vector<std::string> RegisterWords(const RegisterNameEntry& entry) {
  // A count of zero means the name is written without a number. Otherwise the sign is dropped and
  // the first and last numbers are used: a count of 8 or -8 gives name0 and name7.
  if (entry.count == 0) return {entry.name};
  const int count = entry.count < 0 ? -entry.count : entry.count;
  return {entry.name + std::string("0"), entry.name + std::to_string(count - 1)};
}

TEST(DisassemblerRoundTrip, EveryRegisterOfEveryVersionAsSourceAndDestination) {
  for (int column = 0; column < VersionColumnCount; ++column) {
    const std::string version = std::string(VersionNames[column]) + "\n";
    const char* address = IsVertexColumn(column) ? "a0.x" : "aL";
    for (int row = 0; row < RegisterNameCount(); ++row) {
      const RegisterNameEntry entry = RegisterNameIn(row, column);
      // A count of -1 is skipped, so no word for that name is tried in this column.
      if (entry.count == -1) continue;
      for (const std::string& word : RegisterWords(entry)) {
        // The same word is read as a source and then written as a destination in one program.
        ExpectRoundTrip(version + "mov r0, " + word + "\nmov " + word + ", r1\n");
      }
      // Counts below -1 also get relative addressing with offset 3, through a0.x in vertex columns
      // and aL in pixel columns. Only vs_3_0 and vs_3_sw also write through a relative
      // destination.
      if (entry.count < -1) {
        const std::string relative = entry.name + std::string("[") + address + " + 3]";
        ExpectRoundTrip(version + "mov r0, " + relative + "\n");
        if (column == ColumnVs30 || column == ColumnVs3sw) {
          ExpectRoundTrip(version + "mov " + relative + ", r1\n");
        }
      }
    }
  }
}

TEST(DisassemblerRoundTrip, SourceModifiersMasksAndSwizzles) {
  const char* const modifiers[] = {"-r1",    "r1_bias", "-r1_bias", "r1_bx2", "-r1_bx2",
                                   "1 - r1", "r1_x2",   "-r1_x2",   "r1_dz",  "r1_dw",
                                   "r1_abs", "-r1_abs", "!r1"};
  for (int column = 0; column < VersionColumnCount; ++column) {
    const std::string version = std::string(VersionNames[column]) + "\n";
    int assembled = 0;
    for (const char* modifier : modifiers) {
      const std::string program = version + "add r0, r0, " + modifier + ".zyx\n";
      // Modifiers the version refuses are skipped. This check uses Assemble's default flags, not
      // the AssembleSkipValidation that ExpectRoundTrip passes.
      if (Assemble(program).result != S_OK) continue;
      ++assembled;
      ExpectRoundTrip(program);
    }
    // Each version must accept at least two of the thirteen forms, so a version cannot pass by
    // skipping them all.
    EXPECT_GE(assembled, 2) << VersionNames[column];
  }
  const std::string text = ExpectRoundTrip(
      "vs_2_0\nmov r0.y, r1.xyzw\nmov r0.xzw, r1.wzyx\nmov r0.rgba, r1.xxxx\nmov r0, c[a0.x]\n"
      "sub r0, r1, r2\nsub r0, r1, -r2\n");
  // The disassembly is normalised. A full xyzw swizzle is dropped, an rgba mask is dropped, xxxx
  // shortens to x, and sub comes back as add with the negation of the second source flipped.
  EXPECT_EQ(text,
            "vs_2_0\nmov r0.y, r1\nmov r0.xzw, r1.wzyx\nmov r0, r1.x\nmov r0, c[a0.x]\n"
            "add r0, r1, -r2\nadd r0, r1, r2\n");
}

TEST(DisassemblerRoundTrip, PredicatesCoissueAndVs11Rules) {
  // Predicates, a negated component predicate and a setp comparison all come back exactly as
  // written.
  EXPECT_EQ(ExpectRoundTrip("vs_2_x\n(p0) add r0, r1, r2\n(!p0.y) break\nsetp_ge p0, r0, c1\n"),
            "vs_2_x\n(p0) add r0, r1, r2\n(!p0.y) break\nsetp_ge p0, r0, c1\n");
  // rgb and a masks come back as xyz and w, while the + coissue prefix, 1 - v1 and phase are kept.
  EXPECT_EQ(ExpectRoundTrip("ps_1_4\nmov r0.rgb, v0\n+mov r0.a, 1 - v1\nphase\n"),
            "ps_1_4\nmov r0.xyz, v0\n+mov r0.w, 1 - v1\nphase\n");
  // In vs_1_1, m3x3 gains an explicit xyz mask and the unswizzled rcp source comes back as .w.
  // Relative indexing with an offset keeps its text.
  EXPECT_EQ(ExpectRoundTrip("vs_1_1\nm3x3 r0, v0, c4\nrcp r1, r2\nmov r0, c[a0.x + 3]\n"),
            "vs_1_1\nm3x3 r0.xyz, v0, c4\nrcp r1, r2.w\nmov r0, c[a0.x + 3]\n");
}

TEST(DisassemblerRoundTrip, DefinitionValuesKeepEveryBit) {
  // Only the bits must survive, not the spelling. For example, 16777217 has no exact float and
  // prints as 16777216, 4294967295 prints as 4.2949673e9, and -0.0 prints as -0.
  EXPECT_EQ(ExpectRoundTrip("ps_2_0\ndef c0, 0.1, 1.0e-45, 3.4028235e38, 1.0e39\n"
                            "def c1, -0.0, 16777217, 4294967295, 123456789012.0\n"),
            "ps_2_0\ndef c0, 0.1, 1.0e-45, 3.4028235e38, 1.0e39\n"
            "def c1, -0, 16777216, 4.2949673e9, 1.2345679e11\n");
}

TEST(DisassemblerRoundTrip, GreyLevelShaderWithAndWithoutDebugInformation) {
  char text[1024];
  // The returned length, not a terminator, sets where the program text ends.
  const UINT length = BuildGreyLevelShaderText(text, sizeof text);
  const std::string program(text, length);
  // With flags 0 neither validation skipping nor debug information applies. The program must
  // therefore pass validation, and the disassembly holds only instructions and declarations.
  EXPECT_EQ(ExpectRoundTrip(program, 0),
            "ps_2_0\n"
            "dcl t0\n"
            "dcl_2d s0\n"
            "def c1, 0, 0.333, 0.666, 1\n"
            "def c2, 0.25, 0, 0, 0\n"
            "texld r0, t0, s0\n"
            "dp3 r0, c0, r0\n"
            "mov r1, r0\n"
            "mov r0, c1.x\n"
            "add r1, r1, -c2.x\n"
            "cmp r0, r1, c1.y, r0\n"
            "add r1, r1, -c2.x\n"
            "cmp r0, r1, c1.z, r0\n"
            "add r1, r1, -c2.x\n"
            "cmp r0, r1, c1.w, r0\n"
            "mov oC0, r0\n");
  const std::string debug = ExpectRoundTrip(program, AssembleDebugInfo);
  EXPECT_EQ(debug.rfind("ps_2_0\n// debug information from Lumagrid Shader Assembler\n"
                        "dcl t0  // line 2\n",
                        0),
            0u)
      << debug;
  EXPECT_NE(debug.find("mov oC0, r0  // line 16\n"), std::string::npos) << debug;
}

}  // namespace
