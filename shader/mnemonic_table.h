// MnemonicTable and ClassifyMnemonic: which instructions exist in which shader
// version, with which operands. The lexer hook classifies every identifier
// after the version line; a word such as texld_pp or dcl_texcoord1 becomes an
// instruction terminal plus the opcode, result modifiers and control value
// the statement is built from.
#pragma once

#include <cstdint>

// Messages a failed classification leaves for the syntax-error report.
constexpr std::uint32_t MnemonicNotInVersion = 2023;
constexpr std::uint32_t MnemonicBadModifiers = 2024;

// Result modifier bits, in destination-parameter position.
constexpr std::uint32_t ResultSaturate = 0x00100000;
constexpr std::uint32_t ResultPartialPrecision = 0x00200000;
constexpr std::uint32_t ResultCentroid = 0x00400000;
constexpr std::uint32_t ResultShiftMask = 0x0F000000;

// Opcodes the assembler treats specially.
constexpr std::uint32_t OpcodeAdd = 2;
constexpr std::uint32_t OpcodeSub = 3;
constexpr std::uint32_t OpcodeRcp = 6;
constexpr std::uint32_t OpcodeRsq = 7;
constexpr std::uint32_t OpcodeExp = 14;
constexpr std::uint32_t OpcodeLog = 15;
constexpr std::uint32_t OpcodeM4x3 = 21;
constexpr std::uint32_t OpcodeM3x3 = 23;
constexpr std::uint32_t OpcodeM3x2 = 24;
constexpr std::uint32_t OpcodeDcl = 31;
constexpr std::uint32_t OpcodeIf = 40;
constexpr std::uint32_t OpcodeIfCompare = 41;
constexpr std::uint32_t OpcodeBreak = 44;
constexpr std::uint32_t OpcodeBreakCompare = 45;
constexpr std::uint32_t OpcodeDefb = 47;
constexpr std::uint32_t OpcodeDefi = 48;
constexpr std::uint32_t OpcodeTexld = 66;
constexpr std::uint32_t OpcodeExpp = 78;
constexpr std::uint32_t OpcodeLogp = 79;
constexpr std::uint32_t OpcodeDef = 81;
constexpr std::uint32_t OpcodeDsx = 91;
constexpr std::uint32_t OpcodeDsy = 92;
constexpr std::uint32_t OpcodeSetp = 94;

// What a successful classification yields for the statement.
struct MnemonicClass {
  std::uint32_t opcode = 0;
  std::uint32_t resultModifiers = 0;
  std::uint32_t control = 0;
};

// Classifies word for the version column. Returns an instruction terminal and
// fills out, or returns the identifier terminal and leaves out as it was.
// pendingError becomes 0, MnemonicNotInVersion or MnemonicBadModifiers.
int ClassifyMnemonic(const char* word, int column, MnemonicClass* out, std::uint32_t* pendingError);

// The table as a reader of token streams sees it: row `row` (0 to
// MnemonicRowCount - 1, the comparison-permission rows last) in version column
// `column`. shape is the row's cell there: '.' not allowed, '0' to '5' no
// destination or a destination and 0 to 4 sources, 'F', 'I', 'B' def, defi,
// defb, 'S' and 'T' one or two sources without destination.
struct MnemonicShape {
  const char* name;
  std::uint32_t opcode;
  char shape;
};
int MnemonicRowCount();
MnemonicShape MnemonicRowIn(int row, int column);
