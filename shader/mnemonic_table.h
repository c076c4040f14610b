// ClassifyMnemonic: which instructions exist in which shader version, with
// which operands, read from the instruction table
// (d3d/shader_instruction_table.h). The lexer hook classifies every identifier
// after the version line; a word such as texld_pp or dcl_texcoord1 becomes an
// instruction terminal plus the opcode, result modifiers and control value
// the statement is built from.
#pragma once

#include <cstdint>

// Messages a failed classification leaves for the syntax-error report.
constexpr std::uint32_t MnemonicNotInVersion = 2023;
constexpr std::uint32_t MnemonicBadModifiers = 2024;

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
