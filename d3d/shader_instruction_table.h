// The shader instruction table: one row per mnemonic with its opcode, its
// operand shape in each version column, the instruction slots it takes and
// how its result may overlap its sources. The assembler looks rows up by
// mnemonic; the validator, the pixel-shader decoder and anything that turns
// tokens back into text look them up by opcode and version column.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// What an instruction takes in one version; NotAllowed when the version does
// not know it. The values are the cells of the table.
enum class OperandShape : char {
  None = '0',
  Dest = '1',
  Dest1 = '2',  // destination and one source
  Dest2 = '3',
  Dest3 = '4',
  Dest4 = '5',
  DefFloat = 'F',
  DefInt = 'I',
  DefBool = 'B',
  Src1 = 'S',  // one source, no destination
  Src2 = 'T',
  NotAllowed = '.',
};

// What writing the result does to sources read from the destination register.
enum class ResultOverlap : std::uint8_t {
  // Component k of the result comes from component k of each source as the
  // swizzle selects it: harmless unless the swizzle moves a written component.
  PerComponent,
  // The whole result is computed before anything is written (dot products,
  // scalar functions).
  ComputedFirst,
  // The instruction reads other components while it writes (texture lookups,
  // crs, nrm, sincos, the matrix macros): it needs a separate result whenever
  // its destination register is one of its sources.
  SeparateResult,
};

struct ShaderInstruction {
  const char* mnemonic;
  std::uint32_t opcode;  // with the specific control of texldp and texldb
  // One cell per version column, grouped "vs_1_1..vs_3_sw ps_1_1..ps_1_4
  // ps_2_0..ps_3_sw" with a space between the groups.
  const char* shapes;
  std::uint8_t slots;  // instruction slots it takes (the macros take several)
  ResultOverlap overlap;
  bool texture;     // counts against the texture instruction limit
  bool comparison;  // the if/break comparison forms, written if_gt, break_ne ...

  OperandShape ShapeIn(int column) const;
  bool AllowedIn(int column) const { return ShapeIn(column) != OperandShape::NotAllowed; }
};

// Every row, in table order.
std::span<const ShaderInstruction> ShaderInstructions();

// The row of a mnemonic (the first part of an assembly word, as "texld" of
// "texld_pp"); the comparison forms are not found by name. nullptr when no
// instruction has that name.
const ShaderInstruction* FindInstructionByMnemonic(std::string_view mnemonic);

// The row of an opcode (with texldp/texldb's specific control) that the
// version column allows: texcoord and texcrd, tex and texld share opcodes and
// differ by version. nullptr when the version does not know the opcode.
const ShaderInstruction* FindInstructionByOpcode(std::uint32_t opcode, int column);

// The first row of an opcode whatever the version: the name the validator's
// findings use. nullptr for an opcode no row has.
const ShaderInstruction* FindFirstInstructionOfOpcode(std::uint32_t opcode);

// Scalar operands (rcp's source, dp2add's third) read the last swizzle
// position, w: with the replicate swizzle they require, every position
// names the component they select.
constexpr int ScalarReadPosition = 3;

// The source positions (bits 0 to 3 for x to w, before the swizzle) that an
// instruction reads from its source `source`, given its destination's write
// mask; `opcode` carries texldp's and texldb's specific control.
unsigned SourceReadPositions(std::uint32_t opcode, int source, unsigned destMask);
