/*
 * Answers what each shader version allows, using tables with one column per version. The column is
 * the ShaderVersion value that ShaderVersionColumn finds by exact match of the version token.
 * FindInstructionRule looks up an opcode's row and reads that column's shape character, slot cost
 * and texture flag. FindRegisterRule looks up a register type's row and reads that column's file
 * size and prefix, and derives readable, writable and declared from the type and column.
 * FindInstructionLimits reads a per-column table. Every query needs a column from 0 to 14; the -1
 * that ShaderVersionColumn returns for an unknown token must be caught before calling.
 */
#include "d3d/soft/shader_version_rules.h"

#include <iterator>

#include "d3d/soft/shader_tokens.h"

namespace d3dsoft {

namespace {

constexpr int kColumns = 15;

// Index i holds the version token of ShaderVersion value i. The lookup compares whole tokens, so
// any token not listed maps to -1.
constexpr std::uint32_t kVersionTokens[kColumns] = {
    0xFFFE0101, 0xFFFE0200, 0xFFFE0201, 0xFFFE02FF, 0xFFFE0300, 0xFFFE03FF, 0xFFFF0101, 0xFFFF0102,
    0xFFFF0103, 0xFFFF0104, 0xFFFF0200, 0xFFFF0201, 0xFFFF02FF, 0xFFFF0300, 0xFFFF03FF,
};

// One row per opcode: the operand shape in each version column (vs_1_1 ..
// vs_3_sw, ps_1_1 .. ps_1_4, ps_2_0 .. ps_3_sw); '.' means not allowed.
struct OpcodeRow {
  // texldp and texldb carry their specific control above bit 16, so callers must pass the combined
  // value to find those rows. A bare 66 finds texld.
  std::uint32_t opcode;  // with the specific control of texldp/texldb
  const char* name;
  // One character per column, cast directly to OperandShape. For example, rcp's "222222....22222"
  // gives Dest1 in column Vs20 and NotAllowed in column Ps11.
  const char* shapes;
  // Counts against the arithmetic limit. Macros such as m4x4 take 4 and sincos takes 8, while
  // declarations and definitions take 0.
  int slots;
};

// Some names appear twice with different opcodes (if 40 and 41, break 44 and 45). The second form
// of each is allowed in fewer columns. Lookup is by opcode, so both are reachable.
constexpr OpcodeRow kOpcodes[] = {
    {0, "nop", "000000000000000", 1},           {1, "mov", "222222222222222", 1},
    {2, "add", "333333333333333", 1},           {3, "sub", "333333333333333", 1},
    {4, "mad", "444444444444444", 1},           {5, "mul", "333333333333333", 1},
    {6, "rcp", "222222....22222", 1},           {7, "rsq", "222222....22222", 1},
    {8, "dp3", "333333333333333", 1},           {9, "dp4", "333333.33333333", 1},
    {10, "min", "333333....33333", 1},          {11, "max", "333333....33333", 1},
    {12, "slt", "333333.........", 1},          {13, "sge", "333333.........", 1},
    {14, "exp", "222222....22222", 1},          {15, "log", "222222....22222", 1},
    {16, "lit", "222222.........", 1},          {17, "dst", "333333.........", 1},
    {18, "lrp", ".44444444444444", 2},          {19, "frc", "222222....22222", 1},
    {20, "m4x4", "333333....33333", 4},         {21, "m4x3", "333333....33333", 3},
    {22, "m3x4", "333333....33333", 4},         {23, "m3x3", "333333....33333", 3},
    {24, "m3x2", "333333....33333", 2},         {25, "call", ".SSSSS.....SSSS", 1},
    {26, "callnz", ".TTTTT.....TTTT", 1},       {27, "loop", ".TTTTT.......TT", 1},
    {28, "ret", ".00000.....0000", 1},          {29, "endloop", ".00000.......00", 1},
    {30, "label", ".SSSSS.....SSSS", 0},        {31, "dcl", "111111....11111", 0},
    {32, "pow", ".33333....33333", 3},          {33, "crs", ".33333....33333", 2},
    {34, "sgn", ".44444.........", 3},          {35, "abs", ".22222....22222", 1},
    {36, "nrm", ".22222....22222", 3},          {37, "sincos", ".44422....44422", 8},
    {38, "rep", ".SSSSS.....SSSS", 1},          {39, "endrep", ".00000.....0000", 1},
    {40, "if", ".SSSSS....SSSSS", 1},           {41, "if", "..TTTT.....TTTT", 1},
    {42, "else", ".00000....00000", 1},         {43, "endif", ".00000....00000", 1},
    {44, "break", ".00000.....0000", 1},        {45, "break", "..TTTT.....TTTT", 1},
    {46, "mova", ".22222.........", 1},         {47, "defb", ".BBBBB....BBBBB", 0},
    {48, "defi", ".IIIII.....IIII", 0},         {64, "texcoord", "......1112.....", 1},
    {65, "texkill", "......111111111", 1},      {66, "texld", "......111233333", 1},
    {0x10042, "texldp", "..........33333", 1},  {0x20042, "texldb", "..........33333", 1},
    {67, "texbem", "......222......", 1},       {68, "texbeml", "......222......", 1},
    {69, "texreg2ar", "......222......", 1},    {70, "texreg2gb", "......222......", 1},
    {71, "texm3x2pad", "......222......", 1},   {72, "texm3x2tex", "......222......", 1},
    {73, "texm3x3pad", "......222......", 1},   {74, "texm3x3tex", "......222......", 1},
    {76, "texm3x3spec", "......333......", 1},  {77, "texm3x3vspec", "......222......", 1},
    {78, "expp", "222222.........", 1},         {79, "logp", "222222.........", 1},
    {80, "cnd", "......4444.....", 1},          {81, "def", "FFFFFFFFFFFFFFF", 0},
    {82, "texreg2rgb", ".......22......", 1},   {83, "texdp3tex", ".......22......", 1},
    {84, "texm3x2depth", "........2......", 1}, {85, "texdp3", ".......22......", 1},
    {86, "texm3x3", ".......22......", 1},      {87, "texdepth", ".........1.....", 1},
    {88, "cmp", ".......44444444", 1},          {89, "bem", ".........3.....", 1},
    {90, "dp2add", "..........44444", 1},       {91, "dsx", "...........2222", 1},
    {92, "dsy", "...........2222", 1},          {93, "texldd", "...........5555", 1},
    {94, "setp", "..3333.....3333", 1},         {95, "texldl", "....33.......33", 1},
    {96, "breakp", "..SSSS.....SSSS", 1},       {0xFFFD, "phase", ".........0.....", 0},
};

bool IsTextureOpcode(std::uint32_t opcode) {
  // The specific control is masked off first, so texldp (0x10042) and texldb (0x20042) count as
  // texture instructions like texld. Opcodes 78 to 81 and 88 to 92 fall between the ranges and are
  // not texture instructions.
  const std::uint32_t base = opcode & 0xFFFF;
  return (base >= 64 && base <= 77) || (base >= 82 && base <= 87) || base == 93 || base == 95;
}

// Register file sizes per version column; 0 means absent.
struct RegisterRow {
  int type;
  // Which prefix is used depends on whether the column is a pixel version. An empty prefix marks a
  // type that does not exist on that side, such as oPos in pixel shaders.
  const char* vertexPrefix;
  const char* pixelPrefix;
  // A register type with count n allows indices 0 to n-1 in that column. For example, kConst in
  // column Ps20 is 32, so c0 to c31 are valid.
  std::uint32_t counts[kColumns];
};

using namespace shader_tokens;

// kTemp appears first, so lookups for it end at the first row. kTempFloat16 has no row and gets an
// empty rule.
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

// Output registers can never be read. Register type 3 can be read only in pixel columns, where it
// is the texture register.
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
      return IsPixelVersion(column);  // a0 is read only as an address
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
      // Column Ps14 and every later pixel column are above Ps13, so t# is not writable there. In
      // vertex columns the same type is the address register and is writable.
      return !IsPixelVersion(column) || column <= static_cast<int>(ShaderVersion::Ps13);
    default:
      return false;
  }
}

bool Declared(int column, int type) {
  // No register needs a declaration in versions that do not use them (ps_1_1 to ps_1_4). Only the
  // types listed below ever need one.
  if (!NeedsDeclarations(column)) return false;
  const bool pixel = IsPixelVersion(column);
  switch (type) {
    case kInput:
    case kSampler:
      return true;
    case kAddrOrTexture:
      return pixel;
    case kTexCrdOut:
      // Texture-coordinate outputs need declarations only in the two vs_3 columns.
      return column == static_cast<int>(ShaderVersion::Vs30) ||
             column == static_cast<int>(ShaderVersion::Vs3sw);
    default:
      return false;
  }
}

}  // namespace

int ShaderVersionColumn(std::uint32_t versionToken) {
  for (int column = 0; column < kColumns; ++column) {
    if (kVersionTokens[column] == versionToken) return column;
  }
  return -1;
}

bool IsPixelVersion(int column) {
  return column >= static_cast<int>(ShaderVersion::Ps11);
}

bool HasLengthField(int column) {
  return column != static_cast<int>(ShaderVersion::Vs11) &&
         !(column >= static_cast<int>(ShaderVersion::Ps11) &&
           column <= static_cast<int>(ShaderVersion::Ps14));
}

bool NeedsDeclarations(int column) {
  return !IsPixelVersion(column) || column >= static_cast<int>(ShaderVersion::Ps20);
}

InstructionRule FindInstructionRule(int column, std::uint32_t opcode) {
  for (const OpcodeRow& row : kOpcodes) {
    if (row.opcode != opcode) continue;
    // Returns the first row whose opcode matches. The shape character of the requested column
    // becomes the OperandShape.
    return {row.name, static_cast<OperandShape>(row.shapes[column]), IsTextureOpcode(opcode),
            row.slots};
  }
  // An opcode with no row comes back with an empty name, NotAllowed and 0 slots, whatever the
  // column.
  return {"", OperandShape::NotAllowed, false, 0};
}

RegisterRule FindRegisterRule(int column, int registerType) {
  for (const RegisterRow& row : kRegisters) {
    if (row.type != registerType) continue;
    // The prefix is the only field that depends on the vertex or pixel side. Sizes come from the
    // column itself.
    const char* prefix = IsPixelVersion(column) ? row.pixelPrefix : row.vertexPrefix;
    return {prefix, row.counts[column], Readable(column, registerType),
            Writable(column, registerType), Declared(column, registerType)};
  }
  // An unlisted type, such as kTempFloat16, gets count 0 and no use, which reads as absent in
  // every version.
  return {"", 0, false, false, false};
}

InstructionLimits FindInstructionLimits(int column) {
  // Rows follow the column order. A 0 means no limit, as the header states. The two software
  // columns of each kind have no limits, and ps_2_0 allows 64 arithmetic and 32 texture
  // instructions.
  static constexpr InstructionLimits kLimits[kColumns] = {
      {128, 0}, {256, 0},   {256, 0}, {0, 0},     {512, 0}, {0, 0},  // vertex: one total
      {8, 4},   {8, 4},     {8, 4},   {16, 12},                      // ps_1_x (ps_1_4: two phases)
      {64, 32}, {512, 512}, {0, 0},   {512, 512}, {0, 0},
  };
  return kLimits[column];
}

}  // namespace d3dsoft
