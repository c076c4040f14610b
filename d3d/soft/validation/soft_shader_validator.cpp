/*
 * Checks a Direct3D 9 shader token stream that arrives in pieces: Begin resets state and stores
 * the callback, each Instruction call walks its tokens, and End checks that a version and an end
 * token were seen. The first token of the first call is the version, and its column drives every
 * table lookup after it. Each instruction goes from CheckInstruction through a Cursor into
 * CheckOperands and the register checks, and every problem goes through Report. Declarations,
 * written temp components and slot counts persist across calls until the next Begin.
 */
#include "d3d/soft/validation/soft_shader_validator.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/shader_instruction_table.h"
#include "d3d/shader_version_column.h"
#include "d3d/soft/shading/shader_tokens.h"
#include "d3d/soft/validation/shader_version_rules.h"

namespace d3dsoft {

using namespace shader_tokens;

namespace {

constexpr DWORD kSeverityError = 2;

// The name findings give an opcode: its first mnemonic, whatever the version.
const char* FindingName(std::uint32_t opcode) {
  return FindFirstInstructionOfOpcode(opcode)->mnemonic;
}

bool ModifierAllowed(int column, std::uint32_t modifier) {
  if (modifier == 0 || modifier == 1) return true;  // none, negate
  if (modifier == 0xB || modifier == 0xC) {         // abs, abs-negate
    return column == ColumnVs30 || column == ColumnVs3sw || column >= ColumnPs20;
  }
  // bias, sign, complement, x2, divide: ps_1_x only.
  return modifier <= 0xA && IsLegacyPixelColumn(column);
}

const char kComponentNames[] = "xyzw";

}  // namespace

// Walks the tokens of one instruction, reporting a truncated instruction once.
struct SoftShaderValidator::Cursor {
  const DWORD* tokens;
  std::size_t count;
  // Starts past the instruction token itself, so at - 1 is the number of operand tokens consumed.
  std::size_t at = 1;
  bool truncated = false;

  bool Next(DWORD& token) {
    if (at >= count) {
      truncated = true;
      return false;
    }
    token = tokens[at++];
    return true;
  }
};

HRESULT SoftShaderValidator::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid == IID_IUnknown) {
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG SoftShaderValidator::AddRef() {
  return ++refCount_;
}

// The object starts with one reference. The count is kept in a local because the members are gone
// after delete this.
ULONG SoftShaderValidator::Release() {
  const ULONG count = --refCount_;
  if (count == 0) delete this;
  return count;
}

// Flags are ignored; Reset clears whatever an earlier shader left behind.
HRESULT SoftShaderValidator::Begin(ShaderValidatorCallback callback, void* context, DWORD) {
  Reset();
  callback_ = callback;
  context_ = context;
  begun_ = true;
  return S_OK;
}

void SoftShaderValidator::Reset() {
  sawVersion_ = false;
  column_ = -1;
  ended_ = false;
  arithmeticSlots_ = 0;
  textureSlots_ = 0;
  declared_.clear();
  for (unsigned& mask : tempWritten_) mask = 0;
}

void SoftShaderValidator::Report(DWORD number, const char* format, ...) {
  // failed_ is set even without a callback, so the call's HRESULT still reflects the finding.
  failed_ = true;
  if (callback_ == nullptr) return;
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  callback_(file_, line_, kSeverityError, number, text, context_);
}

HRESULT SoftShaderValidator::Instruction(const char* file, int line, const DWORD* tokens,
                                         DWORD count) {
  file_ = file;
  line_ = line;
  // Reset per call, so E_FAIL reflects only findings raised during this call.
  failed_ = false;
  if (tokens == nullptr || count == 0) {
    Report(kFindingTruncated, "instruction without tokens");
    return E_FAIL;
  }
  std::size_t at = 0;
  // Only the very first token handed to the validator is the version; later calls start decoding
  // at their first token.
  if (!sawVersion_) {
    sawVersion_ = true;
    CheckVersion(tokens[0]);
    at = 1;
  }
  while (at < count) {
    // Tokens after the end token, in this call or a later one, are reported once and the rest of
    // the call is dropped.
    if (ended_) {
      Report(kFindingAfterEnd, "tokens after the end token");
      break;
    }
    const DWORD token = tokens[at];
    if (token == kEndToken) {
      ended_ = true;
      ++at;
    } else if (Opcode(token) == kCommentOpcode && !IsParameter(token)) {
      // A comment's length counts the tokens after it. If at lands past count, the report is made
      // and the loop then ends.
      at += 1 + CommentLength(token);
      if (at > count) Report(kFindingTruncated, "comment runs past the end of its tokens");
    } else if (column_ < 0) {
      Report(kFindingNoVersion, "instruction without a valid version token");
      break;
    } else {
      // CheckInstruction always consumes at least one token (or all that remain), so the loop
      // always advances.
      at += CheckInstruction(tokens + at, count - at);
    }
  }
  return failed_ ? E_FAIL : S_OK;
}

HRESULT SoftShaderValidator::End() {
  failed_ = false;
  if (!sawVersion_) {
    Report(kFindingNoVersion, "shader without a version token");
  } else if (!ended_) {
    Report(kFindingMissingEnd, "shader without an end token");
  }
  begun_ = false;
  return failed_ ? E_FAIL : S_OK;
}

void SoftShaderValidator::CheckVersion(DWORD token) {
  column_ = VersionColumnOf(token);
  if (column_ < 0) Report(kFindingBadVersion, "unsupported version token 0x%08X", token);
}

std::size_t SoftShaderValidator::CheckInstruction(const DWORD* tokens, std::size_t count) {
  const DWORD token = tokens[0];
  const std::uint32_t control = SpecificControl(token);
  std::uint32_t opcode = Opcode(token);
  // Tex variants share one opcode, so the control bits are folded into bit 16 and up to find the
  // right table entry; for example, control 1 gives D3DSIO_TEX | 0x10000.
  if (opcode == D3DSIO_TEX) opcode |= control << 16;
  const ShaderInstruction* rule = FindInstructionByOpcode(opcode, column_);
  if (IsParameter(token) || rule == nullptr) {
    Report(kFindingUnknownInstruction, "unknown instruction 0x%08X for this shader version", token);
    // Without a length field there is no way to find the next instruction, so the rest of the
    // tokens are consumed.
    return HasInstructionLength(column_) ? 1 + InstructionLength(token) : count;
  }
  Cursor cursor{tokens, count};
  unsigned destMask = 0;
  CheckOperands(cursor, opcode, rule->ShapeIn(column_), IsPredicated(token), destMask);
  if (cursor.truncated) {
    Report(kFindingTruncated, "%s is missing operand tokens", FindingName(opcode));
    return count;
  }
  // Versions with a length field must state the operand token count. For example, three operand
  // tokens without relative addressing leave cursor.at at 4, so 3 is expected. Other versions must
  // leave the field zero.
  const std::size_t expected = HasInstructionLength(column_) ? cursor.at - 1 : 0;
  if (InstructionLength(token) != expected) {
    Report(kFindingLengthMismatch, "%s: length field %u, expected %u", FindingName(opcode),
           InstructionLength(token), static_cast<unsigned>(expected));
  }
  CountSlots(rule->texture, rule->slots);
  return cursor.at;
}

void SoftShaderValidator::CheckOperands(Cursor& cursor, std::uint32_t opcode, OperandShape shape,
                                        bool predicated, unsigned& destMask) {
  DWORD token = 0;
  // Only the Dest..Dest4 shapes have a destination. For the other shapes the predicate token comes
  // before the sources; for these it comes right after the destination.
  const bool hasDest = shape >= OperandShape::Dest && shape <= OperandShape::Dest4;
  if (predicated && !hasDest) CheckPredicate(cursor);
  switch (shape) {
    case OperandShape::None:
      return;
    case OperandShape::DefFloat:
    case OperandShape::DefInt:
    case OperandShape::DefBool: {
      const int type = opcode == D3DSIO_DEF    ? kConst
                       : opcode == D3DSIO_DEFI ? kConstInt
                                               : kConstBool;
      CheckDestination(cursor, type, Access::Declare);
      const int values = opcode == D3DSIO_DEFB ? 1 : 4;
      // The literal values are skipped unchecked, but running out still marks the cursor
      // truncated.
      for (int k = 0; k < values; ++k) cursor.Next(token);
      return;
    }
    case OperandShape::Src1:
    case OperandShape::Src2: {
      const int sources = shape == OperandShape::Src1 ? 1 : 2;
      for (int s = 0; s < sources; ++s) CheckSource(cursor, 0x1);
      return;
    }
    default:
      break;
  }
  if (opcode == D3DSIO_DCL) return CheckDeclaration(cursor);
  const std::size_t destAt = cursor.at;
  // texkill names the register it tests in its destination slot.
  CheckDestination(cursor, -1, opcode == D3DSIO_TEXKILL ? Access::Read : Access::Write);
  if (destAt < cursor.count) destMask = WriteMask(cursor.tokens[destAt]);
  if (predicated) CheckPredicate(cursor);
  // The source count is the shape's distance from Dest, so a shape two past Dest reads two
  // sources.
  const int sources = static_cast<char>(shape) - static_cast<char>(OperandShape::Dest);
  for (int s = 0; s < sources; ++s) CheckSource(cursor, SourceReadPositions(opcode, s, destMask));
}

void SoftShaderValidator::CheckDeclaration(Cursor& cursor) {
  DWORD decl = 0;
  DWORD reg = 0;
  if (!cursor.Next(decl) || !cursor.Next(reg)) return;
  if (!IsParameter(decl) || !IsParameter(reg)) {
    Report(kFindingMalformedToken, "dcl with a malformed declaration token");
    return;
  }
  const int type = RegType(reg);
  const std::uint32_t number = RegNumber(reg);
  const RegisterRule rule = FindRegisterRule(column_, type);
  // Inputs, t# and samplers may take a dcl in any version, even where the rule does not require
  // one.
  if (!rule.declared && !(type == kInput || type == kAddrOrTexture || type == kSampler)) {
    Report(kFindingBadRegister, "dcl of a register that takes no declaration");
    return;
  }
  if (!CheckRegister(type, number, Access::Declare, false)) return;
  if (!declared_.insert({type, number}).second) {
    Report(kFindingDuplicateDeclaration, "%s%u is declared twice", rule.prefix, number);
  }
}

void SoftShaderValidator::CheckDestination(Cursor& cursor, int allowedType, Access access) {
  DWORD token = 0;
  if (!cursor.Next(token)) return;
  if (!IsParameter(token)) {
    Report(kFindingMalformedToken, "malformed destination parameter token 0x%08X", token);
    return;
  }
  const int type = RegType(token);
  const std::uint32_t number = RegNumber(token);
  const bool relative = IsRelative(token);
  if (relative) CheckRelative(cursor, token);
  // A non-negative allowedType comes from def: the register must be of that type and is only
  // range-checked.
  if (allowedType >= 0) {
    if (type != allowedType)
      Report(kFindingBadRegister, "definition of a wrong register type");
    else
      CheckRegister(type, number, Access::Declare, false);
    return;
  }
  if (!CheckRegister(type, number, access, relative) || access == Access::Read) return;
  // Write masks accumulate per temp: writing r0.xy and then r0.w leaves x, y and w marked as
  // written.
  if (type == kTemp && number < 32) tempWritten_[number] |= WriteMask(token);
}

void SoftShaderValidator::CheckSource(Cursor& cursor, unsigned readPositions) {
  DWORD token = 0;
  if (!cursor.Next(token)) return;
  if (!IsParameter(token)) {
    Report(kFindingMalformedToken, "malformed source parameter token 0x%08X", token);
    return;
  }
  const int type = RegType(token);
  const std::uint32_t number = RegNumber(token);
  const bool relative = IsRelative(token);
  // vs_1_1 sources have no separate relative address token, so none is read for them.
  if (relative && column_ != ColumnVs11) CheckRelative(cursor, token);
  if (!ModifierAllowed(column_, SourceModifier(token))) {
    Report(kFindingBadModifier, "source modifier %u is not allowed in this shader version",
           SourceModifier(token));
  }
  if (!CheckRegister(type, number, Access::Read, relative) || type != kTemp || number >= 32) {
    return;
  }
  // Bit k of readPositions selects swizzle slot k, and the component in that slot must already be
  // written. For example, r0.yyyy read with only r0.x written and readPositions 0x1 reports r0.y.
  // Each source reports at most once.
  for (int k = 0; k < 4; ++k) {
    if (!(readPositions & (1u << k))) continue;
    const unsigned component = SwizzleComponent(token, k);
    if (!(tempWritten_[number] & (1u << component))) {
      Report(kFindingUninitialized, "r%u.%c is read before it is written", number,
             kComponentNames[component]);
      return;
    }
  }
}

void SoftShaderValidator::CheckPredicate(Cursor& cursor) {
  DWORD token = 0;
  if (!cursor.Next(token)) return;
  if (!IsParameter(token) || RegType(token) != kPredicate) {
    Report(kFindingBadRegister, "predicate token does not name p0");
    return;
  }
  CheckRegister(kPredicate, RegNumber(token), Access::Read, false);
}

void SoftShaderValidator::CheckRelative(Cursor& cursor, DWORD token) {
  const bool vertex = !IsPixelColumn(column_);
  // Pixel versions before ps_3_0 reject relative addressing, but the address token is still
  // consumed to keep the cursor aligned.
  if (!vertex && column_ < ColumnPs30) {
    Report(kFindingRelativeAddress, "relative addressing is not supported in this version");
  }
  DWORD address = 0;
  if (!cursor.Next(address)) return;
  const int type = RegType(address);
  if (!IsParameter(address) || (type != kLoop && !(vertex && type == kAddrOrTexture))) {
    Report(kFindingRelativeAddress, "relative address of 0x%08X is not a0 or aL", token);
  }
}

bool SoftShaderValidator::CheckRegister(int type, std::uint32_t number, Access access,
                                        bool relative) {
  const RegisterRule rule = FindRegisterRule(column_, type);
  // Checks run in a fixed order and stop at the first finding: existence, then range, then access.
  if (rule.count == 0) {
    Report(kFindingBadRegister, "register type %d does not exist in this shader version", type);
    return false;
  }
  // Relative registers skip the range check because their final index is not known from the token.
  if (!relative && number >= rule.count) {
    Report(kFindingRegisterRange, "%s%u is out of range (%u registers)", rule.prefix, number,
           rule.count);
    return false;
  }
  if (access == Access::Declare) return true;
  if (access == Access::Write && !rule.writable) {
    Report(kFindingNotWritable, "%s%u cannot be written", rule.prefix, number);
    return false;
  }
  if (access == Access::Read && !rule.readable) {
    Report(kFindingNotReadable, "%s%u cannot be read", rule.prefix, number);
    return false;
  }
  // A declaration is demanded only for reads; writes and defs pass without one.
  if (access == Access::Read && rule.declared && !declared_.contains({type, number})) {
    Report(kFindingUndeclared, "%s%u is used without a declaration", rule.prefix, number);
    return false;
  }
  return true;
}

void SoftShaderValidator::CountSlots(bool texture, int slots) {
  const InstructionLimits limits = FindInstructionLimits(column_);
  if (texture) {
    textureSlots_ += static_cast<std::uint32_t>(slots);
    // Reports only on the instruction that crosses the limit. With limit 8, 7 used and 2 more, 9 >
    // 8 and 7 <= 8, so it reports; the next instruction sees 9 <= 8 false and stays silent.
    if (limits.texture != 0 && textureSlots_ > limits.texture &&
        textureSlots_ - static_cast<std::uint32_t>(slots) <= limits.texture) {
      Report(kFindingTooManyTexture, "more than %u texture instructions", limits.texture);
    }
    return;
  }
  arithmeticSlots_ += static_cast<std::uint32_t>(slots);
  if (limits.arithmetic != 0 && arithmeticSlots_ > limits.arithmetic &&
      arithmeticSlots_ - static_cast<std::uint32_t>(slots) <= limits.arithmetic) {
    Report(kFindingTooManyArithmetic, "more than %u arithmetic instructions", limits.arithmetic);
  }
}

}  // namespace d3dsoft

IDirect3DShaderValidator9* Direct3DShaderValidatorCreate9() {
  // nothrow new yields null when allocation fails. The new object holds the single reference
  // handed to the caller.
  return new (std::nothrow) d3dsoft::SoftShaderValidator();
}
