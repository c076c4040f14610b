/*
 * Turns one identifier word, such as texld_pp or dcl_texcoord1, into an instruction terminal. The
 * first '_' part is looked up in the instruction table, and its operand shape in the version
 * column picks the terminal. Every later part must be a suffix that OpenPermissions left open for
 * that opcode and column. ApplySuffix closes each suffix once it is used and fills the opcode,
 * result modifiers and control value. FinishClassification then makes the checks that need the
 * whole word. Any refusal returns the identifier terminal, and pendingError says why.
 */
#include "shader/mnemonic_table.h"

#include <string_view>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/shader_instruction_table.h"
#include "d3d/shader_version_column.h"
#include "shader/assembly_terminal.h"

namespace {

// Parts of a word longer than this are never a mnemonic or a modifier.
constexpr std::size_t LongestPart = 15;

// The define shapes and the one- and two-source shapes have terminals of their own. Every other
// shape maps to TerminalNoOperands plus its distance from OperandShape::None, so the terminal
// numbers must follow the same order as those shapes.
int TerminalOfShape(OperandShape shape) {
  switch (shape) {
    case OperandShape::DefFloat:
      return TerminalDefineFloat;
    case OperandShape::DefInt:
      return TerminalDefineInteger;
    case OperandShape::DefBool:
      return TerminalDefineBoolean;
    case OperandShape::Src1:
      return TerminalSource1;
    case OperandShape::Src2:
      return TerminalSource2;
    default:
      return TerminalNoOperands +
             (static_cast<char>(shape) - static_cast<char>(OperandShape::None));
  }
}

// This relies on Dest through Dest4 being contiguous in OperandShape. The answer decides whether
// sat, the shifts and pp can open at all.
bool HasDestination(OperandShape shape) {
  return shape >= OperandShape::Dest && shape <= OperandShape::Dest4;
}

// Splits a word at '_' into its parts.
class WordParts {
 public:
  explicit WordParts(const char* word) : next_(word) {}
  bool HasMore() const { return next_ != nullptr; }
  // Returns the text up to the next '_' or the end of the word, so "dcl_texcoord1" gives "dcl" and
  // then "texcoord1". After the last part, next_ becomes null and HasMore turns false. A word that
  // ends in '_' yields one more, empty part.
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
  // Every column from ColumnPs20 onward counts here, so this relies on the order of the version
  // columns.
  const bool model2Pixel = column >= ColumnPs20;
  const bool dcl = opcode == D3DSIO_DCL;
  SuffixPermissions open{};
  open.saturate =
      destination && (column == ColumnVs30 || column == ColumnVs3sw || column >= ColumnPs11);
  open.centroid = model3Pixel && (opcode == D3DSIO_DCL || opcode == D3DSIO_TEX ||
                                  opcode == D3DSIO_DSX || opcode == D3DSIO_DSY);
  open.shift = destination && IsLegacyPixelColumn(column);
  open.samplerType = dcl && (column == ColumnVs30 || column == ColumnVs3sw || model2Pixel);
  open.partialPrecision = destination && model2Pixel;
  open.pixelUsage = dcl && model3Pixel;
  open.vertexUsage = dcl && IsVertexColumn(column);
  // Comparison suffixes open for if, break and setp in every column.
  open.comparison = opcode == D3DSIO_IF || opcode == D3DSIO_BREAK || opcode == D3DSIO_SETP;
  return open;
}

// The result shift field: a signed power of two (x2 is 1, d2 is -1).
std::uint32_t ShiftOf(std::string_view part) {
  // The table is indexed by power + 3, and power 0 is skipped, so the empty middle entry is never
  // compared.
  constexpr std::string_view names[] = {"d8", "d4", "d2", "", "x2", "x4", "x8"};
  for (int power = -3; power <= 3; ++power) {
    if (power != 0 && part == names[power + 3]) {
      // A negative power is cast to unsigned and then masked, which keeps its two's-complement low
      // bits. So d2 (-1) fills the whole shift field, while x2 (1) sets only its lowest bit.
      return (static_cast<std::uint32_t>(power) << D3DSP_DSTSHIFT_SHIFT) & D3DSP_DSTSHIFT_MASK;
    }
  }
  // No shift name yields 0, so ApplySuffix reads 0 as a refusal.
  return 0;
}

// A sampler declaration's texture type, in its place in the dcl token.
std::uint32_t SamplerTypeOf(std::string_view part) {
  if (part == "2d") return D3DSTT_2D;
  if (part == "cube") return D3DSTT_CUBE;
  if (part == "volume") return D3DSTT_VOLUME;
  return 0;
}

std::uint32_t ComparisonOf(std::string_view part) {
  constexpr std::string_view names[] = {"gt", "eq", "ge", "lt", "ne", "le"};
  for (std::uint32_t i = 0; i < 6; ++i) {
    // The codes run from 1 to 6 in table order, so "eq" is 2; 0 stays free to mean that no
    // comparison was read.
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
  // The leading run of ASCII letters is the name, and everything after it must be digits. A name
  // with no digits gets index 0: "color" gives index 0.
  std::size_t letters = 0;
  while (letters < part.size() &&
         ((part[letters] | 0x20) >= 'a' && (part[letters] | 0x20) <= 'z')) {
    ++letters;
  }
  std::uint32_t value = 0;
  for (std::size_t i = letters; i < part.size(); ++i) {
    if (part[i] < '0' || part[i] > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(part[i] - '0');
    // The check runs on each digit, so it stops long digit runs before they overflow; "texcoord16"
    // is refused.
    if (value > HighestUsageIndex) return false;
  }
  const std::string_view name = part.substr(0, letters);
  // The position in names is the usage code, so "texcoord3" yields usage 5 with index 3.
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
  // The tests run in this order, and the first open suffix that matches wins. Because sat also
  // closes shift, "_x2_sat" is accepted but "_sat_x2" is refused.
  if (open.saturate && part == "sat") {
    result.resultModifiers |= D3DSPDM_SATURATE;
    open.saturate = open.shift = false;
    return true;
  }
  if (open.centroid && part == "centroid") {
    result.resultModifiers |= D3DSPDM_MSAMPCENTROID;
    open.centroid = false;
    return true;
  }
  // While shift is open, a part that is no shift name is refused here, before any of the later
  // tests are tried.
  if (open.shift) {
    const std::uint32_t shift = ShiftOf(part);
    if (shift == 0) return false;
    result.resultModifiers = (result.resultModifiers & ~D3DSP_DSTSHIFT_MASK) | shift;
    open.shift = false;
    return true;
  }
  // The sampler-type chance is spent on the first part that reaches this test, whether it matches
  // or not. A match also closes both usage suffixes, because the declaration then names a sampler
  // type instead of a usage.
  if (open.samplerType) {
    open.samplerType = false;
    if (const std::uint32_t type = SamplerTypeOf(part)) {
      result.control = type;
      open.pixelUsage = open.vertexUsage = false;
      return true;
    }
  }
  if (open.partialPrecision && part == "pp") {
    result.resultModifiers |= D3DSPDM_PARTIALPRECISION;
    open.partialPrecision = false;
    return true;
  }
  std::uint32_t usage = 0;
  std::uint32_t index = 0;
  // A pixel shader's position input needs an index: position0 is vPos.
  if (open.pixelUsage && ReadUsage(part, &usage, &index) &&
      (usage != UsagePosition || index >= 1)) {
    // The usage code sits in the low bits of control, and the index sits at
    // D3DSP_DCL_USAGEINDEX_SHIFT. A refused pixel usage is not failed here; it falls through to
    // the tests below.
    result.control = usage | (index << D3DSP_DCL_USAGEINDEX_SHIFT);
    open.pixelUsage = open.samplerType = false;
    return true;
  }
  if (open.vertexUsage) {
    if (!ReadUsage(part, &usage, &index)) return false;
    result.control = usage | (index << D3DSP_DCL_USAGEINDEX_SHIFT);
    open.vertexUsage = open.samplerType = false;
    return true;
  }
  if (open.comparison) {
    result.control = ComparisonOf(part);
    open.comparison = false;
    compared = true;
    // An unknown comparison name sets control to 0 and refuses the part, but compared is still
    // set.
    return result.control != 0;
  }
  return false;
}

// The checks that need the whole word: comparison forms, setp, vertex dcl.
bool FinishClassification(MnemonicClass& result, int& terminal, int column, bool compared,
                          const SuffixPermissions& open) {
  // With a comparison, if and break become their two-source forms ifc and breakc. This happens
  // only where the table has that form in this column; otherwise the word is refused.
  if (compared && (result.opcode == D3DSIO_IF || result.opcode == D3DSIO_BREAK)) {
    const std::uint32_t comparisonForm = result.opcode == D3DSIO_IF ? D3DSIO_IFC : D3DSIO_BREAKC;
    if (FindInstructionByOpcode(comparisonForm, column) == nullptr) return false;
    result.opcode = comparisonForm;
    terminal = TerminalSource2;
  }
  // setp must carry a comparison. A dcl that still has vertexUsage open is a vertex declaration
  // without a usage part.
  if (result.opcode == D3DSIO_SETP && !compared) return false;
  if (result.opcode == D3DSIO_DCL && open.vertexUsage) return false;
  return true;
}

}  // namespace

// Once the mnemonic itself is accepted, pendingError is set to MnemonicBadModifiers. Every later
// refusal therefore leaves that message, and it is cleared only on success.
int ClassifyMnemonic(const char* word, int column, MnemonicClass* out,
                     std::uint32_t* pendingError) {
  *pendingError = 0;
  WordParts parts(word);
  std::string_view part = parts.Next();
  // An overlong first part or an unknown mnemonic is just an identifier and leaves no pending
  // message.
  if (part.size() > LongestPart) return TerminalIdentifier;
  const ShaderInstruction* row = FindInstructionByMnemonic(part);
  if (row == nullptr) return TerminalIdentifier;
  const OperandShape shape = row->ShapeIn(column);
  if (shape == OperandShape::NotAllowed) {
    *pendingError = MnemonicNotInVersion;
    return TerminalIdentifier;
  }
  int terminal = TerminalOfShape(shape);
  MnemonicClass result;
  result.opcode = row->opcode;
  SuffixPermissions open = OpenPermissions(row->opcode, column, HasDestination(shape));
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
