#include "shader/mnemonic_table.h"

#include <string_view>
#include <unordered_map>

#include "shader/assembly_terminal.h"
#include "shader/shader_version.h"

namespace {

// One instruction: its opcode and, per version column, the operand shape:
// 0 none, 1 destination, 2-5 destination and 1-4 sources, F def, I defi,
// B defb, S one source, T two sources, '.' not in that version. The cells are
// grouped as vertex columns 0-5, pixel columns 6-9 and pixel columns 10-14.
struct MnemonicRow {
  const char* name;
  std::uint32_t opcode;
  const char* cells;
};

constexpr MnemonicRow MnemonicTable[] = {
    {"nop", 0, "000000 0000 00000"},           {"mov", 1, "222222 2222 22222"},
    {"add", 2, "333333 3333 33333"},           {"sub", 3, "333333 3333 33333"},
    {"mad", 4, "444444 4444 44444"},           {"mul", 5, "333333 3333 33333"},
    {"rcp", 6, "222222 .... 22222"},           {"rsq", 7, "222222 .... 22222"},
    {"dp3", 8, "333333 3333 33333"},           {"dp4", 9, "333333 .333 33333"},
    {"min", 10, "333333 .... 33333"},          {"max", 11, "333333 .... 33333"},
    {"slt", 12, "333333 .... ....."},          {"sge", 13, "333333 .... ....."},
    {"exp", 14, "222222 .... 22222"},          {"log", 15, "222222 .... 22222"},
    {"lit", 16, "222222 .... ....."},          {"dst", 17, "333333 .... ....."},
    {"lrp", 18, ".44444 4444 44444"},          {"frc", 19, "222222 .... 22222"},
    {"m4x4", 20, "333333 .... 33333"},         {"m4x3", 21, "333333 .... 33333"},
    {"m3x4", 22, "333333 .... 33333"},         {"m3x3", 23, "333333 .... 33333"},
    {"m3x2", 24, "333333 .... 33333"},         {"call", 25, ".SSSSS .... .SSSS"},
    {"callnz", 26, ".TTTTT .... .TTTT"},       {"loop", 27, ".TTTTT .... ...TT"},
    {"ret", 28, ".00000 .... .0000"},          {"endloop", 29, ".00000 .... ...00"},
    {"label", 30, ".SSSSS .... .SSSS"},        {"dcl", 31, "111111 .... 11111"},
    {"pow", 32, ".33333 .... 33333"},          {"crs", 33, ".33333 .... 33333"},
    {"sgn", 34, ".44444 .... ....."},          {"abs", 35, ".22222 .... 22222"},
    {"nrm", 36, ".22222 .... 22222"},          {"sincos", 37, ".44422 .... 44422"},
    {"rep", 38, ".SSSSS .... .SSSS"},          {"endrep", 39, ".00000 .... .0000"},
    {"if", 40, ".SSSSS .... SSSSS"},           {"else", 42, ".00000 .... 00000"},
    {"endif", 43, ".00000 .... 00000"},        {"break", 44, ".00000 .... .0000"},
    {"breakp", 96, "..SSSS .... .SSSS"},       {"mova", 46, ".22222 .... ....."},
    {"texcoord", 64, "...... 111. ....."},     {"texcrd", 64, "...... ...2 ....."},
    {"texkill", 65, "...... 1111 11111"},      {"tex", 66, "...... 111. ....."},
    {"texld", 66, "...... ...2 33333"},        {"texldp", 0x10042, "...... .... 33333"},
    {"texldb", 0x20042, "...... .... 33333"},  {"texbem", 67, "...... 222. ....."},
    {"texbeml", 68, "...... 222. ....."},      {"texreg2ar", 69, "...... 222. ....."},
    {"texreg2gb", 70, "...... 222. ....."},    {"texm3x2pad", 71, "...... 222. ....."},
    {"texm3x2tex", 72, "...... 222. ....."},   {"texm3x3pad", 73, "...... 222. ....."},
    {"texm3x3tex", 74, "...... 222. ....."},   {"texm3x3spec", 76, "...... 333. ....."},
    {"texm3x3vspec", 77, "...... 222. ....."}, {"expp", 78, "222222 .... ....."},
    {"logp", 79, "222222 .... ....."},         {"cnd", 80, "...... 4444 ....."},
    {"def", 81, "FFFFFF FFFF FFFFF"},          {"defi", 48, ".IIIII .... .IIII"},
    {"defb", 47, ".BBBBB .... BBBBB"},         {"texreg2rgb", 82, "...... .22. ....."},
    {"texdp3tex", 83, "...... .22. ....."},    {"texm3x2depth", 84, "...... ..2. ....."},
    {"texdp3", 85, "...... .22. ....."},       {"texm3x3", 86, "...... .22. ....."},
    {"texdepth", 87, "...... ...1 ....."},     {"cmp", 88, "...... .444 44444"},
    {"bem", 89, "...... ...3 ....."},          {"dp2add", 90, "...... .... 44444"},
    {"dsx", 91, "...... .... .2222"},          {"dsy", 92, "...... .... .2222"},
    {"texldd", 93, "...... .... .5555"},       {"setp", 94, "..3333 .... .3333"},
    {"texldl", 95, "....33 .... ...33"},       {"phase", 0xFFFD, "...... ...0 ....."},
    {"if_c", 41, "..TTTT .... .TTTT"},         {"break_c", 45, "..TTTT .... .TTTT"},
};

// Rows looked up by name; the last two only grant the comparison forms of if
// and break (the classifier cuts words at '_', so their names never match).
constexpr int NamedRowCount = 84;
constexpr const MnemonicRow& IfCompareRow = MnemonicTable[84];
constexpr const MnemonicRow& BreakCompareRow = MnemonicTable[85];
static_assert(sizeof(MnemonicTable) / sizeof(MnemonicTable[0]) == 86);

// Parts of a word longer than this are never a mnemonic or a modifier.
constexpr std::size_t LongestPart = 15;

char CellOf(const MnemonicRow& row, int column) {
  return row.cells[column + (column >= ColumnPs11) + (column >= ColumnPs20)];
}

int TerminalOfCell(char cell) {
  switch (cell) {
    case 'F':
      return TerminalDefineFloat;
    case 'I':
      return TerminalDefineInteger;
    case 'B':
      return TerminalDefineBoolean;
    case 'S':
      return TerminalSource1;
    case 'T':
      return TerminalSource2;
    default:
      return TerminalNoOperands + (cell - '0');
  }
}

bool HasDestination(char cell) {
  return cell >= '1' && cell <= '5';
}

const MnemonicRow* FindMnemonic(std::string_view name) {
  static const std::unordered_map<std::string_view, const MnemonicRow*> byName = [] {
    std::unordered_map<std::string_view, const MnemonicRow*> map;
    for (int i = 0; i < NamedRowCount; ++i) map.emplace(MnemonicTable[i].name, &MnemonicTable[i]);
    return map;
  }();
  auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

// Splits a word at '_' into its parts.
class WordParts {
 public:
  explicit WordParts(const char* word) : next_(word) {}
  bool HasMore() const { return next_ != nullptr; }
  std::string_view Next() {
    const char* start = next_;
    const char* end = start;
    while (*end != 0 && *end != '_') ++end;
    next_ = *end == '_' ? end + 1 : nullptr;
    return {start, static_cast<std::size_t>(end - start)};
  }

 private:
  const char* next_;
};

// The suffixes still allowed on the mnemonic; each closes once used.
struct SuffixPermissions {
  bool saturate;
  bool centroid;
  bool shift;
  bool samplerType;
  bool partialPrecision;
  bool pixelUsage;
  bool vertexUsage;
  bool comparison;
};

SuffixPermissions OpenPermissions(std::uint32_t opcode, int column, bool destination) {
  const bool model3Pixel = column == ColumnPs30 || column == ColumnPs3sw;
  const bool model2Pixel = column >= ColumnPs20;
  const bool dcl = opcode == OpcodeDcl;
  SuffixPermissions open{};
  open.saturate =
      destination && (column == ColumnVs30 || column == ColumnVs3sw || column >= ColumnPs11);
  open.centroid = model3Pixel && (opcode == OpcodeDcl || opcode == OpcodeTexld ||
                                  opcode == OpcodeDsx || opcode == OpcodeDsy);
  open.shift = destination && IsLegacyPixelColumn(column);
  open.samplerType = dcl && (column == ColumnVs30 || column == ColumnVs3sw || model2Pixel);
  open.partialPrecision = destination && model2Pixel;
  open.pixelUsage = dcl && model3Pixel;
  open.vertexUsage = dcl && IsVertexColumn(column);
  open.comparison = opcode == OpcodeIf || opcode == OpcodeBreak || opcode == OpcodeSetp;
  return open;
}

std::uint32_t ShiftOf(std::string_view part) {
  if (part == "x2") return 0x01000000;
  if (part == "x4") return 0x02000000;
  if (part == "x8") return 0x03000000;
  if (part == "d2") return 0x0F000000;
  if (part == "d4") return 0x0E000000;
  if (part == "d8") return 0x0D000000;
  return 0;
}

std::uint32_t SamplerTypeOf(std::string_view part) {
  if (part == "2d") return 0x10000000;
  if (part == "cube") return 0x18000000;
  if (part == "volume") return 0x20000000;
  return 0;
}

std::uint32_t ComparisonOf(std::string_view part) {
  constexpr std::string_view names[] = {"gt", "eq", "ge", "lt", "ne", "le"};
  for (std::uint32_t i = 0; i < 6; ++i) {
    if (part == names[i]) return i + 1;
  }
  return 0;
}

constexpr std::uint32_t UsagePosition = 0;
constexpr std::uint32_t HighestUsageIndex = 15;

// Reads a declaration usage such as texcoord3: the name's D3DDECLUSAGE code
// and the index. False when the part is not one.
bool ReadUsage(std::string_view part, std::uint32_t* usage, std::uint32_t* index) {
  constexpr std::string_view names[] = {
      "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
      "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};
  std::size_t letters = 0;
  while (letters < part.size() &&
         ((part[letters] | 0x20) >= 'a' && (part[letters] | 0x20) <= 'z')) {
    ++letters;
  }
  std::uint32_t value = 0;
  for (std::size_t i = letters; i < part.size(); ++i) {
    if (part[i] < '0' || part[i] > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(part[i] - '0');
    if (value > HighestUsageIndex) return false;
  }
  const std::string_view name = part.substr(0, letters);
  for (std::uint32_t code = 0; code < 14; ++code) {
    if (name == names[code]) {
      *usage = code;
      *index = value;
      return true;
    }
  }
  return false;
}

// Applies one suffix part; false when the part is not allowed here.
bool ApplySuffix(std::string_view part, SuffixPermissions& open, MnemonicClass& result,
                 bool& compared) {
  if (open.saturate && part == "sat") {
    result.resultModifiers |= ResultSaturate;
    open.saturate = open.shift = false;
    return true;
  }
  if (open.centroid && part == "centroid") {
    result.resultModifiers |= ResultCentroid;
    open.centroid = false;
    return true;
  }
  if (open.shift) {
    const std::uint32_t shift = ShiftOf(part);
    if (shift == 0) return false;
    result.resultModifiers = (result.resultModifiers & ~ResultShiftMask) | shift;
    open.shift = false;
    return true;
  }
  if (open.samplerType) {
    open.samplerType = false;
    if (const std::uint32_t type = SamplerTypeOf(part)) {
      result.control = type;
      open.pixelUsage = open.vertexUsage = false;
      return true;
    }
  }
  if (open.partialPrecision && part == "pp") {
    result.resultModifiers |= ResultPartialPrecision;
    open.partialPrecision = false;
    return true;
  }
  std::uint32_t usage = 0;
  std::uint32_t index = 0;
  // A pixel shader's position input needs an index: position0 is vPos.
  if (open.pixelUsage && ReadUsage(part, &usage, &index) &&
      (usage != UsagePosition || index >= 1)) {
    result.control = usage | (index << 16);
    open.pixelUsage = open.samplerType = false;
    return true;
  }
  if (open.vertexUsage) {
    if (!ReadUsage(part, &usage, &index)) return false;
    result.control = usage | (index << 16);
    open.vertexUsage = open.samplerType = false;
    return true;
  }
  if (open.comparison) {
    result.control = ComparisonOf(part);
    open.comparison = false;
    compared = true;
    return result.control != 0;
  }
  return false;
}

// The checks that need the whole word: comparison forms, setp, vertex dcl.
bool FinishClassification(MnemonicClass& result, int& terminal, int column, bool compared,
                          const SuffixPermissions& open) {
  if (compared && (result.opcode == OpcodeIf || result.opcode == OpcodeBreak)) {
    const MnemonicRow& row = result.opcode == OpcodeIf ? IfCompareRow : BreakCompareRow;
    if (CellOf(row, column) == '.') return false;
    result.opcode = row.opcode;
    terminal = TerminalSource2;
  }
  if (result.opcode == OpcodeSetp && !compared) return false;
  if (result.opcode == OpcodeDcl && open.vertexUsage) return false;
  return true;
}

}  // namespace

int ClassifyMnemonic(const char* word, int column, MnemonicClass* out,
                     std::uint32_t* pendingError) {
  *pendingError = 0;
  WordParts parts(word);
  std::string_view part = parts.Next();
  if (part.size() > LongestPart) return TerminalIdentifier;
  const MnemonicRow* row = FindMnemonic(part);
  if (row == nullptr) return TerminalIdentifier;
  const char cell = CellOf(*row, column);
  if (cell == '.') {
    *pendingError = MnemonicNotInVersion;
    return TerminalIdentifier;
  }
  int terminal = TerminalOfCell(cell);
  MnemonicClass result;
  result.opcode = row->opcode;
  SuffixPermissions open = OpenPermissions(row->opcode, column, HasDestination(cell));
  *pendingError = MnemonicBadModifiers;
  bool compared = false;
  while (parts.HasMore()) {
    part = parts.Next();
    if (part.size() > LongestPart) return TerminalIdentifier;
    if (!ApplySuffix(part, open, result, compared)) return TerminalIdentifier;
  }
  if (!FinishClassification(result, terminal, column, compared, open)) return TerminalIdentifier;
  *out = result;
  *pendingError = 0;
  return terminal;
}

int MnemonicRowCount() {
  return static_cast<int>(sizeof(MnemonicTable) / sizeof(MnemonicTable[0]));
}

MnemonicShape MnemonicRowIn(int row, int column) {
  const MnemonicRow& entry = MnemonicTable[row];
  return {entry.name, entry.opcode, CellOf(entry, column)};
}
