/*
 * Checks a Direct3D 9 shader token stream, fed through Begin, then any number of Instruction
 * calls, then End, and reports each problem through the caller's callback with the file and line
 * last passed in. The first token of the first Instruction call is the version, and its column
 * selects the instruction, register and limit rules used by every later check. Some state lasts
 * across calls: the temporaries' written components, the declared registers, the running slot
 * counts and whether the end token was seen. CheckInstruction walks each instruction's operands
 * with a Cursor, and failed_ turns any report during a call into E_FAIL for that call.
 */
#include "d3d/soft/soft_shader_validator.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "d3d/soft/shader_tokens.h"
#include "d3d/soft/shader_version_rules.h"

namespace d3dsoft {

using namespace shader_tokens;

namespace {

constexpr DWORD kSeverityError = 2;
constexpr std::uint32_t kTexkill = 65, kDcl = 31, kDefb = 47, kDefi = 48, kDef = 81, kTex = 66;

// Source positions an instruction reads, by source index: the components
// whose swizzle selection must name written temporaries.
unsigned ReadPositions(std::uint32_t opcode, int source, unsigned destMask) {
  switch (opcode & 0xFFFF) {
    case 8:
    case 23:
    case 24:
    case 33:
    case 36:
      return 0x7;  // dp3 m3x3 m3x2 crs nrm
    case 9:
    case 20:
    case 21:
    case 22:
      return 0xF;  // dp4 m4x4 m4x3 m3x4
    case 90:
      return source == 2 ? 0x8 : 0x3;  // dp2add
    case 6:
    case 7:
    case 14:
    case 15:
    case 32:
    case 78:
    case 79:
      return 0x8;  // scalar ops
    case 37:
      return source == 0 ? 0x8 : 0xF;  // sincos
    case 66:
      // For the texld family, the coordinate reads x and y, and also w when the specific control
      // bits are nonzero; the other sources are not checked for initialisation.
      return source == 0 ? ((opcode >> 16) ? 0xB : 0x3) : 0x0;  // texld family
    default:
      return destMask == 0 ? 0xF : destMask;
  }
}

// `column` is a ShaderVersion ordinal. The abs test assumes that every version from Ps20 upward
// has a column at or above Ps20.
bool ModifierAllowed(int column, std::uint32_t modifier) {
  if (modifier == 0 || modifier == 1) return true;  // none, negate
  if (modifier == 0xB || modifier == 0xC) {         // abs, abs-negate
    return column == static_cast<int>(ShaderVersion::Vs30) ||
           column == static_cast<int>(ShaderVersion::Vs3sw) ||
           column >= static_cast<int>(ShaderVersion::Ps20);
  }
  // bias, sign, complement, x2, divide: ps_1_x only.
  return modifier <= 0xA && IsPixelVersion(column) &&
         column <= static_cast<int>(ShaderVersion::Ps14);
}

// Indexed by a swizzle component in the range 0 to 3.
const char kComponentNames[] = "xyzw";

}  // namespace

// Walks the tokens of one instruction, reporting a truncated instruction once.
struct SoftShaderValidator::Cursor {
  const DWORD* tokens;
  std::size_t count;
  // Starts at 1 because token 0 is the instruction token itself.
  std::size_t at = 1;
  bool truncated = false;

  bool Next(DWORD& token) {
    // Once the end is passed, `truncated` stays set and every later Next returns false, so callers
    // only need to check it after all the operands are read.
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

ULONG SoftShaderValidator::Release() {
  const ULONG count = --refCount_;
  if (count == 0) delete this;
  return count;
}

// The flags argument is ignored. Reset does not touch the callback, so the new callback set here
// is kept.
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
  wroteColor_ = false;
  arithmeticSlots_ = 0;
  textureSlots_ = 0;
  declared_.clear();
  for (unsigned& mask : tempWritten_) mask = 0;
}

void SoftShaderValidator::Report(DWORD number, const char* format, ...) {
  // The call is marked failed even when no callback is set. Messages longer than the 160-byte
  // buffer are cut short.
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
  failed_ = false;
  if (tokens == nullptr || count == 0) {
    Report(kFindingTruncated, "instruction without tokens");
    return E_FAIL;
  }
  std::size_t at = 0;
  // Only the first token of the first call after Begin is taken as the version.
  if (!sawVersion_) {
    sawVersion_ = true;
    CheckVersion(tokens[0]);
    at = 1;
  }
  while (at < count) {
    // Tokens after the end token are reported once per call, and the rest of that call's tokens
    // are skipped.
    if (ended_) {
      Report(kFindingAfterEnd, "tokens after the end token");
      break;
    }
    const DWORD token = tokens[at];
    if (token == kEndToken) {
      ended_ = true;
      ++at;
    } else if (Opcode(token) == kCommentOpcode && !IsParameter(token)) {
      at += 1 + CommentLength(token);
      if (at > count) Report(kFindingTruncated, "comment runs past the end of its tokens");
    } else if (column_ < 0) {
      Report(kFindingNoVersion, "instruction without a valid version token");
      break;
    } else {
      at += CheckInstruction(tokens + at, count - at);
    }
  }
  return failed_ ? E_FAIL : S_OK;
}

HRESULT SoftShaderValidator::End() {
  failed_ = false;
  // Only the first applicable problem is reported. The colour-output check relies on version
  // ordering, so it covers Ps20 and later.
  if (!sawVersion_) {
    Report(kFindingNoVersion, "shader without a version token");
  } else if (!ended_) {
    Report(kFindingMissingEnd, "shader without an end token");
  } else if (column_ >= static_cast<int>(ShaderVersion::Ps20) && !wroteColor_) {
    Report(kFindingNoColorOutput, "pixel shader never writes a colour output");
  }
  begun_ = false;
  return failed_ ? E_FAIL : S_OK;
}

void SoftShaderValidator::CheckVersion(DWORD token) {
  column_ = ShaderVersionColumn(token);
  if (column_ < 0) Report(kFindingBadVersion, "unsupported version token 0x%08X", token);
}

std::size_t SoftShaderValidator::CheckInstruction(const DWORD* tokens, std::size_t count) {
  const DWORD token = tokens[0];
  const std::uint32_t control = SpecificControl(token);
  std::uint32_t opcode = Opcode(token);
  // The specific control bits are folded into tex's opcode, so the rule lookup and ReadPositions
  // can tell the texld variants apart.
  if (opcode == kTex) opcode |= control << 16;
  const InstructionRule rule = FindInstructionRule(column_, opcode);
  if (IsParameter(token) || rule.shape == OperandShape::NotAllowed) {
    Report(kFindingUnknownInstruction, "unknown instruction 0x%08X for this shader version", token);
    // An unknown instruction is skipped by its length field when the version has one; otherwise
    // its length cannot be known, so the rest of the tokens are consumed.
    return HasLengthField(column_) ? 1 + InstructionLength(token) : count;
  }
  Cursor cursor{tokens, count};
  unsigned destMask = 0;
  CheckOperands(cursor, opcode, static_cast<int>(rule.shape), IsPredicated(token), destMask);
  if (cursor.truncated) {
    Report(kFindingTruncated, "%s is missing operand tokens", rule.name);
    return count;
  }
  // The length field counts the operand tokens after the instruction token. For example, `add r0,
  // r1, r2` leaves the cursor at 4, so 3 is expected. Versions without a length field expect 0.
  const std::size_t expected = HasLengthField(column_) ? cursor.at - 1 : 0;
  if (InstructionLength(token) != expected) {
    Report(kFindingLengthMismatch, "%s: length field %u, expected %u", rule.name,
           InstructionLength(token), static_cast<unsigned>(expected));
  }
  CountSlots(rule.texture, rule.slots);
  return cursor.at;
}

void SoftShaderValidator::CheckOperands(Cursor& cursor, std::uint32_t opcode, int shape,
                                        bool predicated, unsigned& destMask) {
  DWORD token = 0;
  const bool hasDest = shape >= static_cast<int>(OperandShape::Dest) &&
                       shape <= static_cast<int>(OperandShape::Dest4);
  // Shapes that have a destination read the predicate after it; every other shape reads the
  // predicate first.
  if (predicated && !hasDest) CheckPredicate(cursor);
  switch (static_cast<OperandShape>(shape)) {
    case OperandShape::None:
      return;
    case OperandShape::DefFloat:
    case OperandShape::DefInt:
    case OperandShape::DefBool: {
      const int type = opcode == kDef ? kConst : opcode == kDefi ? kConstInt : kConstBool;
      CheckDestination(cursor, type, Access::Declare);
      const int values = opcode == kDefb ? 1 : 4;
      // The defined values are skipped without any check: one for defb and four otherwise.
      for (int k = 0; k < values; ++k) cursor.Next(token);
      return;
    }
    case OperandShape::Src1:
    case OperandShape::Src2: {
      const int sources = shape == static_cast<int>(OperandShape::Src1) ? 1 : 2;
      // A read mask of 0x1 checks only the first swizzle position of each source.
      for (int s = 0; s < sources; ++s) CheckSource(cursor, 0x1);
      return;
    }
    default:
      break;
  }
  if (opcode == kDcl) return CheckDeclaration(cursor);
  const std::size_t destAt = cursor.at;
  // texkill names the register it tests in its destination slot.
  CheckDestination(cursor, -1, opcode == kTexkill ? Access::Read : Access::Write);
  // Reads the write mask from the raw destination token, but only if that token was actually
  // present.
  if (destAt < cursor.count) destMask = WriteMask(cursor.tokens[destAt]);
  if (predicated) CheckPredicate(cursor);
  // The shape's offset from Dest gives the number of sources that follow.
  const int sources = shape - static_cast<int>(OperandShape::Dest);
  for (int s = 0; s < sources; ++s) CheckSource(cursor, ReadPositions(opcode, s, destMask));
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
  // Input, address/texture and sampler registers may be declared even when their rule does not
  // require it.
  if (!rule.declared && !(type == kInput || type == kAddrOrTexture || type == kSampler)) {
    Report(kFindingBadRegister, "dcl of a register that takes no declaration");
    return;
  }
  // Declarations are range-checked only. Duplicates are caught by the (type, number) set that
  // later reads are checked against.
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
  // The address token is consumed before any other check, so the cursor stays aligned with the
  // tokens.
  if (relative) CheckRelative(cursor, token);
  // Def forms pass their required register type. The register is then only type- and
  // range-checked, and no write is recorded.
  if (allowedType >= 0) {
    if (type != allowedType)
      Report(kFindingBadRegister, "definition of a wrong register type");
    else
      CheckRegister(type, number, Access::Declare, false);
    return;
  }
  // texkill's register is checked as a read, so it records no write.
  if (!CheckRegister(type, number, access, relative) || access == Access::Read) return;
  if (type == kTemp && number < 32) tempWritten_[number] |= WriteMask(token);
  if (type == kColorOut) wroteColor_ = true;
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
  // For Vs11, no separate address token is consumed after a relative source.
  if (relative && column_ != static_cast<int>(ShaderVersion::Vs11)) CheckRelative(cursor, token);
  if (!ModifierAllowed(column_, SourceModifier(token))) {
    Report(kFindingBadModifier, "source modifier %u is not allowed in this shader version",
           SourceModifier(token));
  }
  // Only temporaries below 32 are tracked for initialisation.
  if (!CheckRegister(type, number, Access::Read, relative) || type != kTemp || number >= 32) {
    return;
  }
  for (int k = 0; k < 4; ++k) {
    if (!(readPositions & (1u << k))) continue;
    const unsigned component = SwizzleComponent(token, k);
    // The first unwritten component is reported and checking stops there. For example, if only
    // r0.xy was written, an add reading r0.xyzw reports r0.z.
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
  const bool vertex = !IsPixelVersion(column_);
  // The version is reported here, but the address token is still read, so the operand walk stays
  // in step.
  if (!vertex && column_ < static_cast<int>(ShaderVersion::Ps30)) {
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
  // Checks in order: the register type exists, the number is in range (skipped for relative
  // addressing), then the access. A declaration is done once it passes the range check.
  const RegisterRule rule = FindRegisterRule(column_, type);
  if (rule.count == 0) {
    Report(kFindingBadRegister, "register type %d does not exist in this shader version", type);
    return false;
  }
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
  // A register whose rule requires a declaration must have had its dcl earlier in the stream
  // before it can be read.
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
    // Reports only when the running total first crosses the limit. For example, with a limit of
    // 64, a total of 63 plus 2 slots gives 65 and one report; the next instruction takes the total
    // to 66 and reports nothing. A limit of 0 means no limit.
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
  // Because of nothrow, an allocation failure returns null instead of throwing.
  return new (std::nothrow) d3dsoft::SoftShaderValidator();
}
