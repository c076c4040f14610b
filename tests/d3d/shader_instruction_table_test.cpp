// The one instruction table the assembler, the validator and the pixel-shader
// decoder share: well-formed rows and the lookups that pick between rows.
#include "d3d/shader_instruction_table.h"

#include <gtest/gtest.h>

#include <string_view>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/shader_version_column.h"

namespace {

// Each row's shapes string holds 17 characters with spaces at positions 6 and 11. Every version
// column's cell must be one of the listed characters, and a row allowed in no column counts as an
// error.
TEST(ShaderInstructionTableTest, EveryRowHasOneKnownCellPerVersionColumn) {
  constexpr std::string_view cells = "012345FIBST.";
  for (const ShaderInstruction& row : ShaderInstructions()) {
    SCOPED_TRACE(row.mnemonic);
    const std::string_view shapes = row.shapes;
    ASSERT_EQ(shapes.size(), 17u);
    EXPECT_EQ(shapes[6], ' ');
    EXPECT_EQ(shapes[11], ' ');
    bool anywhere = false;
    for (int column = 0; column < VersionColumnCount; ++column) {
      EXPECT_NE(cells.find(static_cast<char>(row.ShapeIn(column))), std::string_view::npos);
      anywhere = anywhere || row.AllowedIn(column);
    }
    EXPECT_TRUE(anywhere);
  }
}

struct OpcodeCase {
  std::uint32_t opcode;
  int column;
  // A null mnemonic means the lookup must find no row.
  const char* mnemonic;  // nullptr: the version does not know it
};

class FindInstructionByOpcodeTest : public testing::TestWithParam<OpcodeCase> {};

TEST_P(FindInstructionByOpcodeTest, PicksTheRowOfTheVersion) {
  const OpcodeCase& c = GetParam();
  const ShaderInstruction* row = FindInstructionByOpcode(c.opcode, c.column);
  // The no-row cases stop here; the other cases also check that the row found has the requested
  // opcode.
  if (c.mnemonic == nullptr) {
    EXPECT_EQ(row, nullptr);
    return;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->mnemonic, c.mnemonic);
  EXPECT_EQ(row->opcode, c.opcode);
}

// One opcode names different instructions in different version columns (texcoord or texcrd, tex or
// texld, texldp with the project bit). A column not allowing it, NoVersionColumn, and an unknown
// opcode all give null.
INSTANTIATE_TEST_SUITE_P(SharedOpcodes, FindInstructionByOpcodeTest,
                         testing::Values(OpcodeCase{D3DSIO_TEXCOORD, ColumnPs11, "texcoord"},
                                         OpcodeCase{D3DSIO_TEXCOORD, ColumnPs14, "texcrd"},
                                         OpcodeCase{D3DSIO_TEXCOORD, ColumnPs20, nullptr},
                                         OpcodeCase{D3DSIO_TEX, ColumnPs13, "tex"},
                                         OpcodeCase{D3DSIO_TEX, ColumnPs20, "texld"},
                                         OpcodeCase{D3DSIO_TEX | D3DSI_TEXLD_PROJECT, ColumnPs20,
                                                    "texldp"},
                                         OpcodeCase{D3DSIO_TEX, ColumnVs30, nullptr},
                                         OpcodeCase{D3DSIO_IFC, ColumnVs2x, "if"},
                                         OpcodeCase{D3DSIO_IFC, ColumnVs20, nullptr},
                                         OpcodeCase{D3DSIO_MOV, NoVersionColumn, nullptr},
                                         OpcodeCase{0x1234, ColumnPs20, nullptr}));

// Looking up "if" by mnemonic yields the plain D3DSIO_IF row; the comparison row for D3DSIO_BREAKC
// is reachable only by opcode.
TEST(ShaderInstructionTableTest, ComparisonFormsAreFoundByOpcodeOnly) {
  const ShaderInstruction* plain = FindInstructionByMnemonic("if");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->opcode, static_cast<std::uint32_t>(D3DSIO_IF));
  const ShaderInstruction* compared = FindFirstInstructionOfOpcode(D3DSIO_BREAKC);
  ASSERT_NE(compared, nullptr);
  EXPECT_TRUE(compared->comparison);
  EXPECT_STREQ(compared->mnemonic, "break");
  // Neither a comparison name like "if_c" nor a name with a modifier suffix like "texld_pp" is a
  // mnemonic in the table.
  EXPECT_EQ(FindInstructionByMnemonic("if_c"), nullptr);
  EXPECT_EQ(FindInstructionByMnemonic("texld_pp"), nullptr);
}

}  // namespace
