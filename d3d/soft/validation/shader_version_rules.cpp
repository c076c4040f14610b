#include "d3d/soft/validation/shader_version_rules.h"

#include "d3d/shader_version_column.h"
#include "d3d/soft/shading/shader_tokens.h"

namespace d3dsoft {

namespace {

// Register file sizes per version column; 0 means absent.
struct RegisterRow {
  int type;
  const char* vertexPrefix;
  const char* pixelPrefix;
  std::uint32_t counts[VersionColumnCount];
};

using namespace shader_tokens;

constexpr RegisterRow kRegisters[] = {
    {kTemp, "r", "r", {12, 12, 32, 32, 32, 32, 2, 2, 2, 6, 12, 32, 32, 32, 32}},
    {kInput, "v", "v", {16, 16, 16, 16, 16, 16, 2, 2, 2, 2, 2, 2, 2, 10, 14}},
    {kConst, "c", "c", {2048, 2048, 2048, 2048, 2048, 2048, 8, 8, 8, 8, 32, 32, 2048, 224, 2048}},
    {kConst2, "c", "c", {2048, 2048, 2048, 2048, 2048, 2048, 0, 0, 0, 0, 0, 0, 2048, 0, 2048}},
    {kConst3, "c", "c", {2048, 2048, 2048, 2048, 2048, 2048, 0, 0, 0, 0, 0, 0, 2048, 0, 2048}},
    {kConst4, "c", "c", {2048, 2048, 2048, 2048, 2048, 2048, 0, 0, 0, 0, 0, 0, 2048, 0, 2048}},
    {kAddrOrTexture, "a", "t", {1, 1, 1, 1, 1, 1, 4, 4, 4, 6, 8, 8, 8, 0, 0}},
    {kRastOut, "oPos", "", {3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {kAttrOut, "oD", "", {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {kTexCrdOut, "oT", "", {8, 8, 8, 8, 12, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {kConstInt, "i", "i", {0, 16, 16, 2048, 16, 2048, 0, 0, 0, 0, 0, 16, 2048, 16, 2048}},
    {kColorOut, "", "oC", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4}},
    {kDepthOut, "", "oDepth", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    {kSampler, "s", "s", {0, 0, 0, 0, 4, 4, 0, 0, 0, 0, 16, 16, 16, 16, 16}},
    {kConstBool, "b", "b", {0, 16, 16, 2048, 16, 2048, 0, 0, 0, 0, 16, 16, 2048, 16, 2048}},
    {kLoop, "aL", "aL", {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
    {kMiscType, "", "vMisc", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
    {kLabel, "l", "l", {0, 16, 16, 2048, 2048, 2048, 0, 0, 0, 0, 0, 16, 2048, 2048, 2048}},
    {kPredicate, "p", "p", {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
};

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
  for (const RegisterRow& row : kRegisters) {
    if (row.type != registerType) continue;
    const char* prefix = IsPixelColumn(column) ? row.pixelPrefix : row.vertexPrefix;
    return {prefix, row.counts[column], Readable(column, registerType),
            Writable(column, registerType), Declared(column, registerType)};
  }
  return {"", 0, false, false, false};
}

InstructionLimits FindInstructionLimits(int column) {
  static constexpr InstructionLimits kLimits[VersionColumnCount] = {
      {128, 0}, {256, 0},   {256, 0}, {0, 0},     {512, 0}, {0, 0},  // vertex: one total
      {8, 4},   {8, 4},     {8, 4},   {16, 12},                      // ps_1_x (ps_1_4: two phases)
      {64, 32}, {512, 512}, {0, 0},   {512, 512}, {0, 0},
  };
  return kLimits[column];
}

}  // namespace d3dsoft
