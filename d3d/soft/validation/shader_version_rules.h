// What each shader version allows beyond its instructions (which are in
// d3d/shader_instruction_table.h): its register files with their sizes and
// uses, and its limits. Versions are the columns of d3d/shader_version_column.h.
#pragma once

#include <cstdint>

namespace d3dsoft {

// Inputs, samplers (and vs_3_0 outputs) must be declared before use.
bool NeedsDeclarations(int column);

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
