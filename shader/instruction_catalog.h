// InstructionCatalog: what reading a token stream back needs of the
// assembler's instruction and register tables, looked up the other way round:
// from an opcode to its mnemonic and operand shape, from a register type and
// number to the register's name, per version column. Every table access of
// the disassembler (and of its tests) goes through here.
#pragma once

#include <cstdint>

#include "shader/register_name_table.h"

// One instruction row in one version column. shape: '0' no operands, '1' to
// '5' a destination and 0 to 4 sources, 'F' def, 'I' defi, 'B' defb, 'S' and
// 'T' one or two sources without destination, '.' not in this version.
struct InstructionForm {
  const char* mnemonic;  // the name as written, without comparison suffix
  std::uint32_t opcode;  // with texldp's and texldb's control bits
  char shape;
};

// The rows of the table, for walking every instruction of every version.
int InstructionRowCount();
InstructionForm InstructionRowIn(int row, int column);

// The instruction of opcode (bits 0 to 23 of the instruction token, the
// comparison of ifc, breakc and setp cleared) in column, or null when the
// version has none.
const InstructionForm* FindInstruction(int column, std::uint32_t opcode);

// Whether the assembler reads word (such as mul_x2_sat or dcl_texcoord1) in
// column as exactly this opcode, result modifiers and control value.
bool MnemonicReadsAs(const char* word, int column, std::uint32_t opcode,
                     std::uint32_t resultModifiers, std::uint32_t control);

// Whether the assembler reads word as an instruction in column at all.
bool IsMnemonicWord(const char* word, int column);

// A register name in one version column. count as in the register table: 0
// the name stands alone, n > 0 numbers 0 to n-1, -n < -1 numbers 0 to n-1
// and brackets allowed.
struct RegisterForm {
  const char* name;
  int count;
  bool scalar;
  bool standsAlone;  // written without number (oPos, vFace, aL ...)
};

// The name of register type and number in column; *writtenNumber receives the
// number as written (constant banks add 2048 per bank). Null when the version
// has no such register name at all; the caller checks the number's range.
const RegisterForm* FindRegister(int column, std::int32_t type, std::uint32_t number,
                                 std::uint32_t* writtenNumber);

// The register names, for walking every register of every version.
int RegisterNameCount();
RegisterNameEntry RegisterNameIn(int row, int column);
