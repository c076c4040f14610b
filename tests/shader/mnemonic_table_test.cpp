/*
 * Checks ClassifyMnemonic, which takes a word and a version column and returns a terminal code. On
 * success it fills the opcode, result modifiers and control of a MnemonicClass and sets the
 * pending number to 0. A word the version refuses gives TerminalIdentifier and leaves the stored
 * outputs as they were. Its pending number is nonzero for mnemonics refused in that version, and 0
 * for words that are not mnemonics at all, such as MOV or r0.
 */
#include "shader/mnemonic_table.h"

#include <gtest/gtest.h>

#include "d3d/shader_version_column.h"
#include "shader/assembly_terminal.h"

namespace {

struct ClassifyCase {
  const char* word;
  int column;
  int terminal;
  std::uint32_t opcode;
  std::uint32_t modifiers;
  std::uint32_t control;
  std::uint32_t pending;
};

class ClassifyMnemonicTest : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyMnemonicTest, GivesTerminalOutputsAndPendingCode) {
  const ClassifyCase& c = GetParam();
  MnemonicClass out;
  // The marker values show that a failed classification leaves opcode alone. They also show that
  // pending is overwritten even when the result is 0.
  out.opcode = 0xDEAD;
  std::uint32_t pending = 0xBEEF;
  const int terminal = ClassifyMnemonic(c.word, c.column, &out, &pending);
  EXPECT_EQ(terminal, c.terminal);
  EXPECT_EQ(pending, c.pending);
  // For refused words only the untouched opcode is checked; those rows' opcode, modifier and
  // control columns are not compared.
  if (terminal == TerminalIdentifier) {
    EXPECT_EQ(out.opcode, 0xDEADu) << "a failed classification keeps the stored outputs";
    return;
  }
  EXPECT_EQ(out.opcode, c.opcode);
  EXPECT_EQ(out.resultModifiers, c.modifiers);
  EXPECT_EQ(out.control, c.control);
}

constexpr int Id = TerminalIdentifier;

INSTANTIATE_TEST_SUITE_P(
    SuffixRules, ClassifyMnemonicTest,
    testing::Values(ClassifyCase{"texld_pp", ColumnPs20, 261, 66, 0x00200000, 0, 0},
                    ClassifyCase{"texld_pp", ColumnPs14, Id, 0, 0, 0, 2024},
                    ClassifyCase{"texld", ColumnPs14, 260, 66, 0, 0, 0},
                    ClassifyCase{"mul_x2_sat", ColumnPs11, 261, 5, 0x01100000, 0, 0},
                    ClassifyCase{"mul_sat_x2", ColumnPs11, Id, 0, 0, 0, 2024},
                    ClassifyCase{"mul_d8", ColumnPs13, 261, 5, 0x0D000000, 0, 0},
                    ClassifyCase{"mul_pp", ColumnPs11, Id, 0, 0, 0, 2024},
                    ClassifyCase{"mul_sat_pp", ColumnPs20, 261, 5, 0x00300000, 0, 0},
                    ClassifyCase{"mul_pp_sat", ColumnPs20, 261, 5, 0x00300000, 0, 0},
                    ClassifyCase{"mul_x2", ColumnPs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"mov_sat", ColumnVs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"mov_sat", ColumnVs30, 260, 1, 0x00100000, 0, 0},
                    ClassifyCase{"mov_", ColumnPs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"texld_centroid", ColumnPs30, 261, 66, 0x00400000, 0, 0},
                    ClassifyCase{"texldp_centroid", ColumnPs30, Id, 0, 0, 0, 2024},
                    ClassifyCase{"texldp", ColumnPs20, 261, 0x10042, 0, 0, 0},
                    ClassifyCase{"dcl", ColumnVs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"dcl", ColumnPs20, 259, 31, 0, 0, 0},
                    ClassifyCase{"dcl_position", ColumnVs20, 259, 31, 0, 0, 0},
                    ClassifyCase{"dcl_texcoord3", ColumnVs20, 259, 31, 0, 0x00030005, 0},
                    ClassifyCase{"dcl_texcoord16", ColumnVs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"dcl_texcoord3x", ColumnVs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"dcl_2d", ColumnVs30, 259, 31, 0, 0x10000000, 0},
                    ClassifyCase{"dcl_volume", ColumnPs20, 259, 31, 0, 0x20000000, 0},
                    ClassifyCase{"dcl_2d", ColumnVs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"dcl_position0", ColumnPs30, Id, 0, 0, 0, 2024},
                    ClassifyCase{"dcl_position1", ColumnPs30, 259, 31, 0, 0x00010000, 0},
                    ClassifyCase{"dcl_color1_centroid", ColumnPs30, 259, 31, 0x00400000, 0x0001000A,
                                 0},
                    ClassifyCase{"dcl_texcoord", ColumnPs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"if_gt", ColumnVs20, Id, 0, 0, 0, 2024},
                    ClassifyCase{"if_gt", ColumnVs2x, 268, 41, 0, 1, 0},
                    ClassifyCase{"break_le", ColumnPs30, 268, 45, 0, 6, 0},
                    ClassifyCase{"if_xx", ColumnVs2x, Id, 0, 0, 0, 2024},
                    ClassifyCase{"setp", ColumnPs2x, Id, 0, 0, 0, 2024},
                    ClassifyCase{"setp_ne", ColumnPs2x, 261, 94, 0, 5, 0},
                    ClassifyCase{"break", ColumnPs2x, 258, 44, 0, 0, 0},
                    ClassifyCase{"nrm", ColumnPs14, Id, 0, 0, 0, 2023},
                    ClassifyCase{"MOV", ColumnPs20, Id, 0, 0, 0, 0},
                    ClassifyCase{"r0", ColumnPs20, Id, 0, 0, 0, 0},
                    ClassifyCase{"if_c", ColumnVs2x, Id, 0, 0, 0, 2024},
                    ClassifyCase{"texm3x2depthxyzw", ColumnPs13, Id, 0, 0, 0, 0},
                    ClassifyCase{"def", ColumnPs11, 264, 81, 0, 0, 0},
                    ClassifyCase{"defb", ColumnVs20, 266, 47, 0, 0, 0},
                    ClassifyCase{"defi", ColumnPs2x, 265, 48, 0, 0, 0},
                    ClassifyCase{"call", ColumnVs2x, 267, 25, 0, 0, 0},
                    ClassifyCase{"phase", ColumnPs14, 258, 0xFFFD, 0, 0, 0},
                    ClassifyCase{"texldd", ColumnPs2x, 263, 93, 0, 0, 0},
                    ClassifyCase{"sincos", ColumnVs20, 262, 37, 0, 0, 0},
                    ClassifyCase{"sincos", ColumnVs30, 260, 37, 0, 0, 0}));

}  // namespace
