// What each shader version allows: its instructions with their operand
// shapes, its register files with their sizes and uses, and its limits.
#pragma once

#include <cstdint>

namespace d3dsoft {

// The versions the runtime knows, in the order of their columns.
enum class ShaderVersion : int {
  Vs11,
  Vs20,
  Vs2x,
  Vs2sw,
  Vs30,
  Vs3sw,
  Ps11,
  Ps12,
  Ps13,
  Ps14,
  Ps20,
  Ps2x,
  Ps2sw,
  Ps30,
  Ps3sw,
};

// -1 when the token is no version the runtime knows.
int ShaderVersionColumn(std::uint32_t versionToken);

bool IsPixelVersion(int column);
// Versions from vs_2_0 and ps_2_0 on count an instruction's tokens in its
// instruction token.
bool HasLengthField(int column);
// Inputs, samplers (and vs_3_0 outputs) must be declared before use.
bool NeedsDeclarations(int column);

// Operand shape of an instruction in one version.
enum class OperandShape : char {
  None = '0',
  Dest = '1',
  Dest1 = '2',
  Dest2 = '3',
  Dest3 = '4',
  Dest4 = '5',
  DefFloat = 'F',
  DefInt = 'I',
  DefBool = 'B',
  Src1 = 'S',
  Src2 = 'T',
  NotAllowed = '.',
};

struct InstructionRule {
  const char* name;
  OperandShape shape;
  bool texture;  // counts against the texture instruction limit
  int slots;     // instruction slots it takes (macros take several)
};

// The rule of an opcode in a version; shape NotAllowed when the version does
// not know it.
InstructionRule FindInstructionRule(int column, std::uint32_t opcode);

// How a register file may be used in a version.
struct RegisterRule {
  const char* prefix;   // name for messages, e.g. "r", "oC"
  std::uint32_t count;  // registers 0..count-1; 0 when the version has none
  bool readable;
  bool writable;  // by ordinary instructions
  bool declared;  // must be declared with dcl before use
};

RegisterRule FindRegisterRule(int column, int registerType);

struct InstructionLimits {
  std::uint32_t arithmetic;  // 0: no limit
  std::uint32_t texture;
};

InstructionLimits FindInstructionLimits(int column);

}  // namespace d3dsoft
