#include "shader/register_name_table.h"

#include <cstring>
#include <string_view>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/shader_register_table.h"

namespace {

// Count cell meaning: -1 no such register in this version; 0 the name stands
// alone; n > 0 numbers 0 to n-1; -n < -1 numbers 0 to n-1 and brackets allowed.
constexpr int Absent = -1;

// The version columns that know a name, of those whose register file has it.
enum class NameColumns : std::uint8_t { All, VertexOnly, PixelOnly, VertexBefore3, Vertex3 };

// Where a name takes a bracketed index.
enum class Brackets : std::uint8_t { Never, InVertex, InModel3, Always };

// Type codes below zero are fixed registers: rastout and misctype numbers.
// The register file (the fixed registers' type) gives the counts.
struct RegisterRow {
  const char* name;
  int typeCode;
  NameColumns columns;
  bool alone;  // the name stands without a number (oPos, aL)
  Brackets brackets;
  bool scalar;
};

using enum NameColumns;
using enum Brackets;

// Each row: name, type code, columns, stands alone, brackets, scalar.
// clang-format off
constexpr RegisterRow RegisterNameTable[] = {
    {"v", 1, All, false, InModel3, false},
    {"r", 0, All, false, Never, false},
    {"c", 2, All, false, InVertex, false},
    {"a", 3, VertexOnly, false, Never, false},
    {"t", 3, PixelOnly, false, Never, false},
    {"oPos", -3, All, true, Never, false},
    {"oPts", -4, All, true, Never, true},
    {"oFog", -5, All, true, Never, true},
    {"oD", 5, All, false, Never, false},
    {"oT", 6, VertexBefore3, false, Never, false},
    {"i", 7, All, false, Never, false},
    {"oC", 8, All, false, Never, false},
    {"oDepth", 9, All, true, Never, true},
    {"s", 10, All, false, Never, false},
    {"b", 14, All, false, Never, true},
    {"aL", 15, All, true, Never, true},
    {"vPos", -6, All, true, Never, false},
    {"vFace", -7, All, true, Never, true},
    {"l", 18, All, false, Never, true},
    {"p", 19, All, false, Never, false},
    {"o", 6, Vertex3, false, Always, false},
};
// clang-format on

constexpr std::uint32_t InvalidRegister = 2005;
constexpr std::size_t LongestPart = 15;

constexpr std::int32_t RegisterRastout = D3DSPR_RASTOUT;
constexpr std::int32_t RegisterMiscType = D3DSPR_MISCTYPE;
constexpr std::int32_t RegisterConst2 = D3DSPR_CONST2;
constexpr std::int32_t RegisterConst3 = D3DSPR_CONST3;
constexpr std::int32_t RegisterConst4 = D3DSPR_CONST4;

const RegisterRow* FindRegister(std::string_view name) {
  for (const RegisterRow& row : RegisterNameTable) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first part of a register word: letters, then an optional decimal number.
struct RegisterName {
  std::string_view letters;
  bool hasNumber = false;
  std::uint64_t number = 0;
};

bool ReadRegisterName(std::string_view part, RegisterName* name) {
  std::size_t letters = 0;
  while (letters < part.size() && IsAsciiLetter(part[letters])) ++letters;
  name->letters = part.substr(0, letters);
  for (std::size_t i = letters; i < part.size(); ++i) {
    if (part[i] < '0' || part[i] > '9') return false;
    name->number = name->number * 10 + static_cast<std::uint64_t>(part[i] - '0');
    name->hasNumber = true;
  }
  return true;
}

// The registers of type codes -3 to -7: rastout oPos, oPts, oFog and misctype
// vPos, vFace.
struct FixedRegister {
  std::int32_t type;
  std::uint32_t number;
};
constexpr FixedRegister FixedRegisters[] = {{RegisterRastout, 0},
                                            {RegisterRastout, 2},
                                            {RegisterRastout, 1},
                                            {RegisterMiscType, 0},
                                            {RegisterMiscType, 1}};
constexpr int FirstFixedCode = -3;

std::int32_t RegisterFileOf(const RegisterRow& row) {
  return row.typeCode <= FirstFixedCode ? FixedRegisters[FirstFixedCode - row.typeCode].type
                                        : row.typeCode;
}

bool KnowsName(NameColumns columns, int column) {
  switch (columns) {
    case All:
      return true;
    case VertexOnly:
      return IsVertexColumn(column);
    case PixelOnly:
      return IsPixelColumn(column);
    case VertexBefore3:
      return IsVertexColumn(column) && !IsModel3Column(column);
    case Vertex3:
      return IsVertexColumn(column) && IsModel3Column(column);
  }
  return false;
}

bool TakesBrackets(Brackets brackets, int column) {
  switch (brackets) {
    case Never:
      return false;
    case InVertex:
      return IsVertexColumn(column);
    case InModel3:
      return IsModel3Column(column);
    case Always:
      return true;
  }
  return false;
}

// The registers a name numbers: "c" numbers the four constant banks in turn.
std::uint32_t NamedCount(std::int32_t file, int column) {
  if (file != RegisterConst) return RegisterCountIn(column, file);
  std::uint32_t count = 0;
  for (std::int32_t bank : {RegisterConst, RegisterConst2, RegisterConst3, RegisterConst4}) {
    count += RegisterCountIn(column, bank);
  }
  return count;
}

// The row's count cell in a version column.
int CountCell(const RegisterRow& row, int column) {
  const std::uint32_t count = NamedCount(RegisterFileOf(row), column);
  if (count == 0 || !KnowsName(row.columns, column)) return Absent;
  if (row.alone) return 0;
  const auto n = static_cast<int>(count);
  return TakesBrackets(row.brackets, column) ? -n : n;
}

// Register type and number from a row's type code.
void PlaceRegister(const RegisterRow& row, std::uint32_t number, OperandRecord* operand) {
  operand->registerType = row.typeCode;
  if (row.typeCode <= FirstFixedCode) {
    const FixedRegister& fixed = FixedRegisters[FirstFixedCode - row.typeCode];
    operand->registerType = fixed.type;
    number = fixed.number;
  } else if (row.typeCode == RegisterConst) {
    // Four banks of 2048 constants: c0-c2047, then const2 to const4.
    const auto bank = static_cast<std::int32_t>((number & 0x1FFF) / 2048);
    operand->registerType = bank == 0 ? RegisterConst : RegisterConst2 + bank - 1;
    number %= 2048;
  }
  operand->registerNumber = number;
  operand->scalar = row.scalar;
}

// Suffix modifiers: ps_1_x takes one of the first group, model 3 takes abs.
std::uint32_t SuffixModifier(std::string_view part, bool& legacyOpen, bool& absOpen) {
  if (legacyOpen) {
    legacyOpen = false;
    if (part == "bias") return ModifierBias;
    if (part == "bx2") return ModifierSign;
    if (part == "x2") return ModifierTimesTwo;
    if (part == "dz" || part == "db") return ModifierDivideZ;
    if (part == "dw" || part == "da") return ModifierDivideW;
    return 0;
  }
  if (absOpen && part == "abs") {
    absOpen = false;
    return ModifierAbsolute;
  }
  return 0;
}

// The parts after the first '_' of a register word; false on any bad part.
bool ApplyRegisterSuffixes(const char* suffixes, int column, OperandRecord* operand) {
  bool legacyOpen = IsLegacyPixelColumn(column);
  bool absOpen = IsModel3Column(column);
  const char* start = suffixes;
  for (;;) {
    const char* end = start;
    while (*end != 0 && *end != '_') ++end;
    const std::string_view part(start, static_cast<std::size_t>(end - start));
    if (part.size() > LongestPart) return false;
    const std::uint32_t modifier = SuffixModifier(part, legacyOpen, absOpen);
    if (modifier == 0) return false;
    operand->sourceModifier = modifier;
    if (*end == 0) return true;
    start = end + 1;
  }
}

// The decoding itself; false when the register is invalid.
bool DecodeRegister(const char* word, int column, const OperandRecord* index, OperandRecord* out) {
  const char* underscore = std::strchr(word, '_');
  const std::string_view first(
      word, underscore ? static_cast<std::size_t>(underscore - word) : std::strlen(word));
  RegisterName name;
  if (first.size() > LongestPart || !ReadRegisterName(first, &name)) return false;
  const RegisterRow* row = FindRegister(name.letters);
  if (row == nullptr) return false;
  const int cell = CountCell(*row, column);
  if (cell == Absent) return false;
  if (cell < Absent) {
    if (index != nullptr) {
      name.number += index->registerNumber;
      name.hasNumber = true;
    } else if (!name.hasNumber) {
      return false;
    }
  } else if (index != nullptr) {
    return false;
  }
  const std::uint64_t count = static_cast<std::uint64_t>(cell < 0 ? -cell : cell);
  if (!name.hasNumber) {
    if (count != 0) return false;
  } else {
    const bool relative = index != nullptr && index->relativeAddress != nullptr;
    if (!relative && name.number >= count) return false;
  }
  PlaceRegister(*row, static_cast<std::uint32_t>(name.number & 0xFFFFFFFF), out);
  return underscore == nullptr || ApplyRegisterSuffixes(underscore + 1, column, out);
}

void ReportInvalidRegister(ShaderAssembler& assembler, const TokenRecord& token, const char* word,
                           const OperandRecord* index) {
  if (index == nullptr) {
    ReportError(assembler, &token, InvalidRegister, "invalid register '%s'", word);
  } else if (index->relativeAddress == nullptr) {
    ReportError(assembler, &token, InvalidRegister, "invalid register '%s[%u]'", word,
                index->registerNumber);
  } else if (!index->relativeAddress->IsPlaceholder()) {
    ReportError(assembler, &token, InvalidRegister, "invalid register '%s[...]'", word);
  }
}

}  // namespace

std::unique_ptr<OperandRecord> ResolveRegister(ShaderAssembler& assembler, const TokenRecord& name,
                                               std::unique_ptr<OperandRecord> index) {
  auto operand = std::make_unique<OperandRecord>();
  const char* word = name.value.string;
  if (!DecodeRegister(word, assembler.column, index.get(), operand.get())) {
    ReportInvalidRegister(assembler, name, word, index.get());
    return std::make_unique<OperandRecord>();
  }
  if (index) operand->relativeAddress = std::move(index->relativeAddress);
  return operand;
}

int RegisterRowCount() {
  return static_cast<int>(sizeof(RegisterNameTable) / sizeof(RegisterNameTable[0]));
}

RegisterNameEntry RegisterRowIn(int row, int column) {
  const RegisterRow& entry = RegisterNameTable[row];
  RegisterNameEntry view{entry.name,   entry.typeCode, CountCell(entry, column),
                         entry.scalar, false,          0};
  if (entry.typeCode <= FirstFixedCode) {
    const FixedRegister& fixed = FixedRegisters[FirstFixedCode - entry.typeCode];
    view.type = fixed.type;
    view.fixed = true;
    view.fixedNumber = fixed.number;
  }
  return view;
}
