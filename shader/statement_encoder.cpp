/*
 * Turns one ShaderStatement into Direct3D 9 tokens in two passes over the same records.
 * CountTokens sizes the instruction and reports version and modifier errors. Encode then reserves
 * that many tokens and writes the instruction token, the dcl token, the destination, the predicate
 * and the sources in that order. The assembler's version column steers both passes, so the count
 * rule and the write rule for an operand must agree, or the size check fires. A placeholder
 * register in any counted operand keeps the statement from the validator.
 */
#include "shader/statement_encoder.h"

#include <cstring>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/shader_version_column.h"
#include "shader/validator_bridge.h"

namespace {

// Number of the report Encode makes when the written token count differs from the counted one.
constexpr std::uint32_t InternalError = 0;
constexpr std::uint32_t OnlyA0xInVs11 = 2007;
constexpr std::uint32_t RelativeDestination = 2008;
constexpr std::uint32_t NestedRelative = 2009;
constexpr std::uint32_t SubModifiers = 2013;
constexpr std::uint32_t DestinationModifier = 2014;
constexpr std::uint32_t PredicateModifier = 2019;
constexpr std::uint32_t RelativePredicate = 2020;
constexpr std::uint32_t PredicateVersion = 2021;

// Parameter tokens, the dcl token among them, have the top bit set.
constexpr std::uint32_t ParameterBit = 0x80000000;
// Rows written by m4x3 and m3x3 (x, y, z) and by m3x2 (x, y) in vs_1_1.
constexpr std::uint32_t XyzMask = D3DSP_WRITEMASK_0 | D3DSP_WRITEMASK_1 | D3DSP_WRITEMASK_2;
constexpr std::uint32_t XyMask = D3DSP_WRITEMASK_0 | D3DSP_WRITEMASK_1;

bool IsDefinition(std::uint32_t opcode) {
  return opcode == D3DSIO_DEF || opcode == D3DSIO_DEFI || opcode == D3DSIO_DEFB;
}

// The register type is split over two token fields: its low three bits go to bits 28 to 30, and
// its bits 3 and 4 go to bits 11 and 12. For the predicate type 19, 19 << 28 keeps 3 << 28, and 19
// << 8 masked with 0x1800 keeps 0x1000. The register number is cut to 11 bits.
std::uint32_t RegisterField(const OperandRecord& operand) {
  const auto type = static_cast<std::uint32_t>(operand.registerType);
  return ParameterBit | ((type << D3DSP_REGTYPE_SHIFT) & D3DSP_REGTYPE_MASK) |
         ((type << D3DSP_REGTYPE_SHIFT2) & D3DSP_REGTYPE_MASK2) |
         (operand.registerNumber & D3DSP_REGNUM_MASK);
}

std::uint32_t SourceToken(const OperandRecord& operand) {
  return RegisterField(operand) | (operand.swizzle & D3DSP_SWIZZLE_MASK) |
         (operand.sourceModifier & D3DSP_SRCMOD_MASK);
}

// The modifier a sub's second source gets when sub is written as add.
bool NegatedForSub(std::uint32_t modifier, std::uint32_t* negated) {
  // Each sign-carrying modifier maps to its partner with the opposite sign, so sub r0, r1, -r2
  // becomes add r0, r1, r2. Modifiers with no negated form, such as complement or not, give false.
  switch (modifier) {
    case ModifierNone:
      *negated = ModifierNegate;
      return true;
    case ModifierNegate:
      *negated = ModifierNone;
      return true;
    case ModifierBias:
      *negated = ModifierBiasNegate;
      return true;
    case ModifierBiasNegate:
      *negated = ModifierBias;
      return true;
    case ModifierSign:
      *negated = ModifierSignNegate;
      return true;
    case ModifierSignNegate:
      *negated = ModifierSign;
      return true;
    case ModifierTimesTwo:
      *negated = ModifierTimesTwoNegate;
      return true;
    case ModifierTimesTwoNegate:
      *negated = ModifierTimesTwo;
      return true;
    case ModifierAbsolute:
      *negated = ModifierAbsoluteNegate;
      return true;
    case ModifierAbsoluteNegate:
      *negated = ModifierAbsolute;
      return true;
    default:
      return false;
  }
}

// One encoder per statement: the version column is read once, and the flags start false.
class StatementEncoder {
 public:
  StatementEncoder(ShaderAssembler& assembler, ShaderStatement& statement)
      : assembler_(assembler), s_(statement), column_(assembler.column) {}

  HRESULT Encode();

 private:
  void Report(std::uint32_t number, const char* text) {
    ReportError(assembler_, &s_.position, number, "%s", text);
  }
  void Note(const OperandRecord& operand) { placeholder_ |= operand.HasPlaceholder(); }
  int SourceCount() const;
  std::uint32_t CountTokens();
  void CountDestination(std::uint32_t& length);
  void CountPredicate(std::uint32_t& length);
  std::uint32_t WrittenOpcode();
  void WriteDestination();
  void WriteSources();
  void WriteSource(const OperandRecord& source);

  ShaderAssembler& assembler_;
  ShaderStatement& s_;
  const int column_;
  // Set by Note when any counted operand or its address register is a placeholder; Encode then
  // skips validation.
  bool placeholder_ = false;
  // Set only when a relative destination was counted, so WriteDestination writes the address token
  // exactly when CountTokens counted it.
  bool relativeDestination_ = false;
};

int StatementEncoder::SourceCount() const {
  // Definitions count literals, not source slots. Other instructions count filled slots from the
  // first one and stop at the first empty slot.
  if (IsDefinition(s_.opcode)) return s_.literalCount;
  int count = 0;
  while (count < SourceSlotCount && s_.sources[count]) ++count;
  return count;
}

void StatementEncoder::CountDestination(std::uint32_t& length) {
  const OperandRecord& destination = *s_.destination;
  Note(destination);
  ++length;
  // Checked here because the destination token has no source-modifier field, so WriteDestination
  // would drop the value.
  if (destination.sourceModifier != ModifierNone) {
    Report(DestinationModifier, "source modifiers are not allowed on destination parameters");
  }
  if (!destination.relativeAddress) return;
  // Only vs_3_0 and vs_3_sw accept a relative destination; elsewhere it is reported and no address
  // token is counted.
  if (column_ == ColumnVs30 || column_ == ColumnVs3sw) {
    relativeDestination_ = true;
    ++length;
    if (destination.relativeAddress->relativeAddress) {
      Report(NestedRelative,
             "only one address register reference is allowed in a relative address expression");
    }
  } else {
    Report(RelativeDestination,
           "relative addressing of destination parameters is not supported in this shader version");
  }
}

void StatementEncoder::CountPredicate(std::uint32_t& length) {
  const OperandRecord& predicate = *s_.predicate;
  Note(predicate);
  ++length;
  // Relies on the column order: every column up to ColumnVs20, and the pixel columns from
  // ColumnPs11 to ColumnPs20, lack predicates.
  if (column_ <= ColumnVs20 || (column_ >= ColumnPs11 && column_ <= ColumnPs20)) {
    Report(PredicateVersion, "predicates are not supported in this shader version");
  }
  // Only no modifier and not (as in !p0) are accepted on a predicate.
  if (predicate.sourceModifier != ModifierNone && predicate.sourceModifier != ModifierNot) {
    Report(PredicateModifier, "source modifiers are not allowed on predicates");
  }
  if (predicate.relativeAddress) {
    Report(RelativePredicate,
           "relative addressing of predicates is not supported in this shader version");
  }
}

std::uint32_t StatementEncoder::CountTokens() {
  // dcl has a second token, built from control in Encode, right after the instruction token.
  std::uint32_t length = s_.opcode == D3DSIO_DCL ? 2 : 1;
  if (s_.destination) CountDestination(length);
  if (s_.predicate) CountPredicate(length);
  const int sources = SourceCount();
  length += static_cast<std::uint32_t>(sources);
  // Literals have no address registers, so definitions stop here, and their operands never reach
  // Note.
  if (IsDefinition(s_.opcode)) return length;
  for (int i = 0; i < sources; ++i) {
    const OperandRecord& source = *s_.sources[i];
    Note(source);
    if (!source.relativeAddress) continue;
    // vs_1_1 has no address token because a0.x is implied, so only other versions count one. For
    // example, add r0, c[a0.x], r1 in vs_2_0 counts 1 + 1 + 2 + 1 = 5.
    if (column_ != ColumnVs11) ++length;
    if (source.relativeAddress->relativeAddress) {
      Report(NestedRelative,
             "only one address register reference is allowed in a relative address expression");
    }
  }
  return length;
}

// sub is written as add with the second source negated, except in ps_1_x.
std::uint32_t StatementEncoder::WrittenOpcode() {
  // The opcode stays as it is for other opcodes, in the legacy pixel columns, and when there is no
  // second source.
  if (s_.opcode != D3DSIO_SUB || IsLegacyPixelColumn(column_) || !s_.sources[1]) return s_.opcode;
  // The modifier is changed in the statement itself, so this must run before WriteSources writes
  // the sources.
  OperandRecord& second = *s_.sources[1];
  std::uint32_t negated = 0;
  if (NegatedForSub(second.sourceModifier, &negated)) {
    second.sourceModifier = negated;
  } else {
    // This is reported, yet add is still returned and the second source keeps its old modifier.
    Report(SubModifiers, "source modifiers incompatible with SUB instruction");
  }
  return D3DSIO_ADD;
}

void StatementEncoder::WriteDestination() {
  const OperandRecord& destination = *s_.destination;
  std::uint32_t mask = destination.writeMask;
  // vs_1_1 matrix instructions write only the rows they compute.
  if (column_ == ColumnVs11 && mask == FullWriteMask) {
    // Only a full mask is narrowed; a mask written out in the source stays as given.
    if (s_.opcode == D3DSIO_M4x3 || s_.opcode == D3DSIO_M3x3) mask = XyzMask;
    if (s_.opcode == D3DSIO_M3x2) mask = XyMask;
  }
  // Only the modifier and shift bits of the result modifiers are kept. The address token follows
  // only if CountDestination set relativeDestination_.
  assembler_.tokens.Write(RegisterField(destination) | mask |
                          (s_.resultModifiers & (D3DSP_DSTMOD_MASK | D3DSP_DSTSHIFT_MASK)) |
                          (destination.relativeAddress ? D3DSHADER_ADDRMODE_RELATIVE : 0));
  if (relativeDestination_) assembler_.tokens.Write(SourceToken(*destination.relativeAddress));
}

void StatementEncoder::WriteSource(const OperandRecord& source) {
  std::uint32_t token = SourceToken(source);
  const std::uint32_t op = s_.opcode;
  // vs_1_1 scalar instructions read .w unless told otherwise.
  if (column_ == ColumnVs11 && source.swizzle == IdentitySwizzle &&
      (op == D3DSIO_RCP || op == D3DSIO_RSQ || op == D3DSIO_EXP || op == D3DSIO_LOG ||
       op == D3DSIO_EXPP || op == D3DSIO_LOGP)) {
    // The swizzle is replaced with .wwww.
    token = (token & ~D3DSP_SWIZZLE_MASK) | D3DSP_REPLICATEALPHA;
  }
  if (source.relativeAddress) token |= D3DSHADER_ADDRMODE_RELATIVE;
  assembler_.tokens.Write(token);
  if (!source.relativeAddress) return;
  const OperandRecord& address = *source.relativeAddress;
  // Versions other than vs_1_1 follow the source token with a token for the address register
  // itself.
  if (column_ != ColumnVs11) {
    assembler_.tokens.Write(SourceToken(address));
    return;
  }
  // vs_1_1 has no relative-address token: the register is implied to be a0.x.
  if (address.registerType != RegisterAddress || address.registerNumber != 0 ||
      address.sourceModifier != ModifierNone || address.swizzle != 0) {
    // A swizzle of zero selects x in every channel. Any other register, modifier or swizzle is
    // reported, and no address token is written in either case.
    Report(OnlyA0xInVs11, "only a0.x is allowed as a relative address register in vs_1_1");
  }
}

void StatementEncoder::WriteSources() {
  const int count = SourceCount();
  for (int i = 0; i < count; ++i) {
    const LiteralRecord& literal = s_.literals[i];
    switch (s_.opcode) {
      case D3DSIO_DEF: {
        // def stores each literal as a 32-bit float: the number is narrowed to float and its bits
        // are copied unchanged, so 1.0 is written as 0x3F800000.
        const float value = static_cast<float>(literal.value.number);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        assembler_.tokens.Write(bits);
        break;
      }
      case D3DSIO_DEFI:
        assembler_.tokens.Write(literal.value.integer);
        break;
      case D3DSIO_DEFB:
        // Any non-zero integer becomes 1.
        assembler_.tokens.Write(literal.value.integer != 0 ? 1 : 0);
        break;
      default:
        WriteSource(*s_.sources[i]);
        break;
    }
  }
}

HRESULT StatementEncoder::Encode() {
  TokenBuffer& tokens = assembler_.tokens;
  // Byte offset of the instruction token, taken before anything is written; each token is four
  // bytes.
  s_.tokenOffset = tokens.Count() * 4;
  const std::uint32_t length = CountTokens();
  // Space for the whole instruction is reserved first; on failure nothing is written and the
  // failure is returned.
  const HRESULT hr = tokens.ReserveTokens(length);
  if (FAILED(hr)) return hr;
  std::uint32_t instruction = WrittenOpcode();
  // ifc, breakc and setp carry their comparison in the instruction token.
  if (s_.opcode == D3DSIO_IFC || s_.opcode == D3DSIO_BREAKC || s_.opcode == D3DSIO_SETP) {
    instruction |= (s_.control << D3DSHADER_COMPARISON_SHIFT) & D3DSHADER_COMPARISON_MASK;
  }
  // The length field counts the tokens after the instruction token, so the vs_2_0 example above,
  // with 5 tokens, gets 4. Columns without the field leave it zero.
  if (HasInstructionLength(column_)) instruction |= (length - 1) << D3DSI_INSTLENGTH_SHIFT;
  if (s_.predicate) instruction |= D3DSHADER_INSTRUCTION_PREDICATED;
  if (s_.coissue) instruction |= D3DSI_COISSUE;
  const std::uint32_t start = tokens.Count();
  tokens.Write(instruction);
  // The top bit is set, as on any parameter token.
  if (s_.opcode == D3DSIO_DCL) tokens.Write(s_.control | ParameterBit);
  // Write order matches the count: destination, predicate, then sources or literals.
  if (s_.destination) WriteDestination();
  if (s_.predicate) tokens.Write(SourceToken(*s_.predicate));
  WriteSources();
  // Both passes must agree on every optional token. A mismatch is reported, but encoding still
  // returns S_OK.
  if (tokens.Count() - start != length) {
    Report(InternalError, "internal error: instruction size mismatch");
  }
  // A placeholder was already reported, so the tokens are marked validated and never reach the
  // validator.
  if (placeholder_) {
    tokens.MarkAllValidated();
    return S_OK;
  }
  ValidateNewTokens(assembler_, s_.position);
  return S_OK;
}

}  // namespace

// A new encoder is built for each call, so its flags start clear for every statement.
HRESULT EncodeStatement(ShaderAssembler& assembler, ShaderStatement& statement) {
  return StatementEncoder(assembler, statement).Encode();
}
