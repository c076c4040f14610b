/*
 * Answers, for each shader version column and register type, how that register file may be used.
 * The message prefix and size come from the shared register table. Whether it can be read, written
 * or needs a dcl is decided by the switches here. FindInstructionLimits gives each column's
 * arithmetic and texture slot caps from a fixed table.
 */
#include "d3d/soft/validation/shader_version_rules.h"

#include "d3d/shader_register_table.h"
#include "d3d/shader_version_column.h"
#include "d3d/soft/shading/shader_tokens.h"

namespace d3dsoft {

namespace {

using namespace shader_tokens;

// Every output register is write-only. The combined address/texture type is readable only in pixel
// columns.
bool Readable(int column, int type) {
  switch (type) {
    case kRastOut:
    case kAttrOut:
    case kColorOut:
    case kDepthOut:
      return false;
    case kTexCrdOut:
      return false;
    case kAddrOrTexture:
      return IsPixelColumn(column);  // a0 is read only as an address
    default:
      return true;
  }
}

bool Writable(int column, int type) {
  switch (type) {
    case kTemp:
    case kRastOut:
    case kAttrOut:
    case kTexCrdOut:
    case kColorOut:
    case kDepthOut:
    case kPredicate:
      return true;
    case kAddrOrTexture:  // a0 in vertex shaders; t# only in ps_1_1 to ps_1_3
      return !IsPixelColumn(column) || column <= ColumnPs13;
    default:
      return false;
  }
}

// Pixel columns below ps_2_0 need no declarations, so every type answers false there before its
// type is looked at.
bool Declared(int column, int type) {
  if (!NeedsDeclarations(column)) return false;
  const bool pixel = IsPixelColumn(column);
  switch (type) {
    case kInput:
    case kSampler:
      return true;
    case kAddrOrTexture:
      return pixel;
    case kTexCrdOut:
      return column == ColumnVs30 || column == ColumnVs3sw;
    default:
      return false;
  }
}

}  // namespace

bool NeedsDeclarations(int column) {
  return !IsPixelColumn(column) || column >= ColumnPs20;
}

RegisterRule FindRegisterRule(int column, int registerType) {
  return {RegisterPrefixIn(column, registerType), RegisterCountIn(column, registerType),
          Readable(column, registerType), Writable(column, registerType),
          Declared(column, registerType)};
}

InstructionLimits FindInstructionLimits(int column) {
  // Column must be a valid index, never the -1 of an unknown version. A zero entry means no limit.
  static constexpr InstructionLimits kLimits[VersionColumnCount] = {
      {128, 0}, {256, 0},   {256, 0}, {0, 0},     {512, 0}, {0, 0},  // vertex: one total
      {8, 4},   {8, 4},     {8, 4},   {16, 12},                      // ps_1_x (ps_1_4: two phases)
      {64, 32}, {512, 512}, {0, 0},   {512, 512}, {0, 0},
  };
  return kLimits[column];
}

}  // namespace d3dsoft
