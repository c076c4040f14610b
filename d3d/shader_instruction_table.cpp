/*
 * Holds the shader instruction table as a constant array, with four lookups over it and one
 * read-position helper. Each row's shape string has fifteen cells in three space-separated groups,
 * and ShapeIn steps over the spaces to turn a version column into a cell. Mnemonic lookup goes
 * through a map built on the first call and leaves out comparison rows, so "if" and "break"
 * resolve to their plain forms. Both opcode lookups scan in table order, so where rows share an
 * opcode the earlier one wins. SourceReadPositions does not use the table; it switches on the
 * opcode alone.
 */
#include "d3d/shader_instruction_table.h"

#include <iterator>
#include <unordered_map>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/shader_version_column.h"

namespace {

// One-word aliases keep every row of the table on a single line.
constexpr auto Each = ResultOverlap::PerComponent;
constexpr auto First = ResultOverlap::ComputedFirst;
constexpr auto Apart = ResultOverlap::SeparateResult;

// These rows carry the specific control bits above the low opcode bits, so an exact opcode
// comparison separates them from plain texld. SourceReadPositions masks them off to reach its TEX
// case and then tests them with opcode >> 16.
constexpr std::uint32_t Texldp = D3DSIO_TEX | D3DSI_TEXLD_PROJECT;
constexpr std::uint32_t Texldb = D3DSIO_TEX | D3DSI_TEXLD_BIAS;

// Cells: 0 none, 1 destination, 2-5 destination and 1-4 sources, F def,
// I defi, B defb, S one source, T two sources, '.' not in that version.
// Where two mnemonics share an opcode, the first row names it in findings.
constexpr ShaderInstruction Table[] = {
    // mnemonic, opcode, shapes, slots, overlap, texture, comparison
    {"nop", D3DSIO_NOP, "000000 0000 00000", 1, Apart, false, false},
    {"mov", D3DSIO_MOV, "222222 2222 22222", 1, Each, false, false},
    {"add", D3DSIO_ADD, "333333 3333 33333", 1, Each, false, false},
    {"sub", D3DSIO_SUB, "333333 3333 33333", 1, Each, false, false},
    {"mad", D3DSIO_MAD, "444444 4444 44444", 1, Each, false, false},
    {"mul", D3DSIO_MUL, "333333 3333 33333", 1, Each, false, false},
    {"rcp", D3DSIO_RCP, "222222 .... 22222", 1, First, false, false},
    {"rsq", D3DSIO_RSQ, "222222 .... 22222", 1, First, false, false},
    {"dp3", D3DSIO_DP3, "333333 3333 33333", 1, First, false, false},
    {"dp4", D3DSIO_DP4, "333333 .333 33333", 1, First, false, false},
    {"min", D3DSIO_MIN, "333333 .... 33333", 1, Each, false, false},
    {"max", D3DSIO_MAX, "333333 .... 33333", 1, Each, false, false},
    {"slt", D3DSIO_SLT, "333333 .... .....", 1, Each, false, false},
    {"sge", D3DSIO_SGE, "333333 .... .....", 1, Each, false, false},
    {"exp", D3DSIO_EXP, "222222 .... 22222", 1, First, false, false},
    {"log", D3DSIO_LOG, "222222 .... 22222", 1, First, false, false},
    {"lit", D3DSIO_LIT, "222222 .... .....", 1, Apart, false, false},
    {"dst", D3DSIO_DST, "333333 .... .....", 1, Apart, false, false},
    {"lrp", D3DSIO_LRP, ".44444 4444 44444", 2, Each, false, false},
    {"frc", D3DSIO_FRC, "222222 .... 22222", 1, Each, false, false},
    {"m4x4", D3DSIO_M4x4, "333333 .... 33333", 4, Apart, false, false},
    {"m4x3", D3DSIO_M4x3, "333333 .... 33333", 3, Apart, false, false},
    {"m3x4", D3DSIO_M3x4, "333333 .... 33333", 4, Apart, false, false},
    {"m3x3", D3DSIO_M3x3, "333333 .... 33333", 3, Apart, false, false},
    {"m3x2", D3DSIO_M3x2, "333333 .... 33333", 2, Apart, false, false},
    {"call", D3DSIO_CALL, ".SSSSS .... .SSSS", 1, Apart, false, false},
    {"callnz", D3DSIO_CALLNZ, ".TTTTT .... .TTTT", 1, Apart, false, false},
    {"loop", D3DSIO_LOOP, ".TTTTT .... ...TT", 1, Apart, false, false},
    {"ret", D3DSIO_RET, ".00000 .... .0000", 1, Apart, false, false},
    {"endloop", D3DSIO_ENDLOOP, ".00000 .... ...00", 1, Apart, false, false},
    {"label", D3DSIO_LABEL, ".SSSSS .... .SSSS", 0, Apart, false, false},
    {"dcl", D3DSIO_DCL, "111111 .... 11111", 0, Apart, false, false},
    {"pow", D3DSIO_POW, ".33333 .... 33333", 3, First, false, false},
    {"crs", D3DSIO_CRS, ".33333 .... 33333", 2, Apart, false, false},
    {"sgn", D3DSIO_SGN, ".44444 .... .....", 3, Apart, false, false},
    {"abs", D3DSIO_ABS, ".22222 .... 22222", 1, Each, false, false},
    {"nrm", D3DSIO_NRM, ".22222 .... 22222", 3, Apart, false, false},
    {"sincos", D3DSIO_SINCOS, ".44422 .... 44422", 8, Apart, false, false},
    {"rep", D3DSIO_REP, ".SSSSS .... .SSSS", 1, Apart, false, false},
    {"endrep", D3DSIO_ENDREP, ".00000 .... .0000", 1, Apart, false, false},
    {"if", D3DSIO_IF, ".SSSSS .... SSSSS", 1, Apart, false, false},
    {"if", D3DSIO_IFC, "..TTTT .... .TTTT", 1, Apart, false, true},
    {"else", D3DSIO_ELSE, ".00000 .... 00000", 1, Apart, false, false},
    {"endif", D3DSIO_ENDIF, ".00000 .... 00000", 1, Apart, false, false},
    {"break", D3DSIO_BREAK, ".00000 .... .0000", 1, Apart, false, false},
    {"break", D3DSIO_BREAKC, "..TTTT .... .TTTT", 1, Apart, false, true},
    {"breakp", D3DSIO_BREAKP, "..SSSS .... .SSSS", 1, Apart, false, false},
    {"mova", D3DSIO_MOVA, ".22222 .... .....", 1, Apart, false, false},
    {"defb", D3DSIO_DEFB, ".BBBBB .... BBBBB", 0, Apart, false, false},
    {"defi", D3DSIO_DEFI, ".IIIII .... .IIII", 0, Apart, false, false},
    {"texcoord", D3DSIO_TEXCOORD, "...... 111. .....", 1, Apart, true, false},
    {"texcrd", D3DSIO_TEXCOORD, "...... ...2 .....", 1, Apart, true, false},
    {"texkill", D3DSIO_TEXKILL, "...... 1111 11111", 1, Apart, true, false},
    {"texld", D3DSIO_TEX, "...... ...2 33333", 1, Apart, true, false},
    {"tex", D3DSIO_TEX, "...... 111. .....", 1, Apart, true, false},
    {"texldp", Texldp, "...... .... 33333", 1, Apart, true, false},
    {"texldb", Texldb, "...... .... 33333", 1, Apart, true, false},
    {"texbem", D3DSIO_TEXBEM, "...... 222. .....", 1, Apart, true, false},
    {"texbeml", D3DSIO_TEXBEML, "...... 222. .....", 1, Apart, true, false},
    {"texreg2ar", D3DSIO_TEXREG2AR, "...... 222. .....", 1, Apart, true, false},
    {"texreg2gb", D3DSIO_TEXREG2GB, "...... 222. .....", 1, Apart, true, false},
    {"texm3x2pad", D3DSIO_TEXM3x2PAD, "...... 222. .....", 1, Apart, true, false},
    {"texm3x2tex", D3DSIO_TEXM3x2TEX, "...... 222. .....", 1, Apart, true, false},
    {"texm3x3pad", D3DSIO_TEXM3x3PAD, "...... 222. .....", 1, Apart, true, false},
    {"texm3x3tex", D3DSIO_TEXM3x3TEX, "...... 222. .....", 1, Apart, true, false},
    {"texm3x3spec", D3DSIO_TEXM3x3SPEC, "...... 333. .....", 1, Apart, true, false},
    {"texm3x3vspec", D3DSIO_TEXM3x3VSPEC, "...... 222. .....", 1, Apart, true, false},
    {"expp", D3DSIO_EXPP, "222222 .... .....", 1, First, false, false},
    {"logp", D3DSIO_LOGP, "222222 .... .....", 1, First, false, false},
    {"cnd", D3DSIO_CND, "...... 4444 .....", 1, Each, false, false},
    {"def", D3DSIO_DEF, "FFFFFF FFFF FFFFF", 0, Apart, false, false},
    {"texreg2rgb", D3DSIO_TEXREG2RGB, "...... .22. .....", 1, Apart, true, false},
    {"texdp3tex", D3DSIO_TEXDP3TEX, "...... .22. .....", 1, Apart, true, false},
    {"texm3x2depth", D3DSIO_TEXM3x2DEPTH, "...... ..2. .....", 1, Apart, true, false},
    {"texdp3", D3DSIO_TEXDP3, "...... .22. .....", 1, Apart, true, false},
    {"texm3x3", D3DSIO_TEXM3x3, "...... .22. .....", 1, Apart, true, false},
    {"texdepth", D3DSIO_TEXDEPTH, "...... ...1 .....", 1, Apart, true, false},
    {"cmp", D3DSIO_CMP, "...... .444 44444", 1, Each, false, false},
    {"bem", D3DSIO_BEM, "...... ...3 .....", 1, Apart, false, false},
    {"dp2add", D3DSIO_DP2ADD, "...... .... 44444", 1, First, false, false},
    {"dsx", D3DSIO_DSX, "...... .... .2222", 1, Apart, false, false},
    {"dsy", D3DSIO_DSY, "...... .... .2222", 1, Apart, false, false},
    {"texldd", D3DSIO_TEXLDD, "...... .... .5555", 1, Apart, true, false},
    {"setp", D3DSIO_SETP, "..3333 .... .3333", 1, Each, false, false},
    {"texldl", D3DSIO_TEXLDL, "....33 .... ...33", 1, Apart, true, false},
    {"phase", D3DSIO_PHASE, "...... ...0 .....", 0, Apart, false, false},
};

}  // namespace

// Out-of-range columns give NotAllowed, so AllowedIn is false for them and the string is never
// indexed past its end.
OperandShape ShaderInstruction::ShapeIn(int column) const {
  if (column < 0 || column >= VersionColumnCount) return OperandShape::NotAllowed;
  // Counts the group-separating spaces before the cell. Column ColumnPs11 (6) skips one space and
  // reads index 7; ColumnPs20 (10) skips two and reads index 12, the first cell of the third
  // group. For "mov", with "222222 2222 22222", both give '2'.
  const int groupGaps = (column >= ColumnPs11) + (column >= ColumnPs20);
  // The cell character is the enumerator's value, so the cast relies on every cell being one of
  // OperandShape's characters.
  return static_cast<OperandShape>(shapes[column + groupGaps]);
}

// The span covers the whole static array, so its pointers stay valid for the program's lifetime,
// like those the lookups return.
std::span<const ShaderInstruction> ShaderInstructions() {
  return Table;
}

// The match is exact and case-sensitive, so callers must pass the bare name without modifiers such
// as "_pp".
const ShaderInstruction* FindInstructionByMnemonic(std::string_view mnemonic) {
  // Built once, on the first call; the static's initialization runs a single time even if the
  // first calls race. The keys view the table's string literals, which outlive the map.
  static const auto byName = [] {
    std::unordered_map<std::string_view, const ShaderInstruction*> map;
    for (const ShaderInstruction& row : Table) {
      // Both "if" rows and both "break" rows share a name. Skipping the comparison rows leaves one
      // key for each. Had the same name appeared twice without the flag, emplace would keep the
      // first row.
      if (!row.comparison) map.emplace(row.mnemonic, &row);
    }
    return map;
  }();
  const auto found = byName.find(mnemonic);
  return found == byName.end() ? nullptr : found->second;
}

// Opcode equality is exact, including specific control, and the first allowed row wins.
// D3DSIO_TEXCOORD in ColumnPs11 reads cell 7 of "texcoord" ('1') and returns it. In ColumnPs14,
// texcoord's cell 10 is '.', so the scan goes on to "texcrd", whose cell 10 is '2'. An invalid
// column matches nothing and gives nullptr.
const ShaderInstruction* FindInstructionByOpcode(std::uint32_t opcode, int column) {
  for (const ShaderInstruction& row : Table) {
    if (row.opcode == opcode && row.AllowedIn(column)) return &row;
  }
  return nullptr;
}

// Ignores versions, so D3DSIO_TEXCOORD always names "texcoord" and D3DSIO_TEX "texld", the earlier
// row of each pair.
const ShaderInstruction* FindFirstInstructionOfOpcode(std::uint32_t opcode) {
  for (const ShaderInstruction& row : Table) {
    if (row.opcode == opcode) return &row;
  }
  return nullptr;
}

// The result is a mask with bit 0 for x through bit 3 for w. Here 0x7 is xyz, 0xF is all four, 0x3
// is xy, 0xB is x, y and w, and kScalar is w alone. Sources are numbered from 0, so dp2add's third
// source is source 2.
unsigned SourceReadPositions(std::uint32_t opcode, int source, unsigned destMask) {
  constexpr unsigned kScalar = 1u << ScalarReadPosition;
  // Masking drops control bits, so texldp and texldb land on D3DSIO_TEX. Opcodes not listed fall
  // to the per-component default.
  switch (opcode & D3DSI_OPCODE_MASK) {
    case D3DSIO_DP3:
    case D3DSIO_M3x3:
    case D3DSIO_M3x2:
    case D3DSIO_CRS:
    case D3DSIO_NRM:
      return 0x7;
    case D3DSIO_DP4:
    case D3DSIO_M4x4:
    case D3DSIO_M4x3:
    case D3DSIO_M3x4:
      return 0xF;
    case D3DSIO_DP2ADD:
      // dp2add reads xy of its first two sources and a single scalar from its third.
      return source == 2 ? kScalar : 0x3;
    case D3DSIO_RCP:
    case D3DSIO_RSQ:
    case D3DSIO_EXP:
    case D3DSIO_LOG:
    case D3DSIO_POW:
    case D3DSIO_EXPP:
    case D3DSIO_LOGP:
      return kScalar;
    case D3DSIO_SINCOS:
      // sincos reads its angle as a scalar from the first source and all four positions of any
      // later source.
      return source == 0 ? kScalar : 0xF;
    case D3DSIO_TEX:  // texld reads .xy, texldp and texldb .xyw
      // Only source 0, the coordinates, is read by position; any other source reads none.
      return source == 0 ? ((opcode >> 16) ? 0xB : 0x3) : 0x0;
    default:
      // Per-component instructions read exactly the positions they write. For mov r0.xz the mask
      // is 0x5, so x and z are read. A mask of 0 is treated as a write to all four positions.
      return destMask == 0 ? 0xF : destMask;
  }
}
