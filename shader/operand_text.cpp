/*
 * Each Append function takes tokens through OperandCursor, validates them with TakeParameter and
 * NameOf, and appends text to out. A relative operand takes one more token for its address
 * register, except in vs_1_1. Each check reports through FailAt with the offset of the token that
 * caused it. AppendDestination hands its modifier bits back to the caller instead of writing them.
 */
#include "shader/operand_text.h"

#include <charconv>

#include "d3d/d3d9_shader_tokens.h"
#include "shader/instruction_catalog.h"
#include "d3d/shader_version_column.h"
#include "shader/stream_fault.h"

namespace {

constexpr std::uint32_t ParameterBit = 0x80000000;
constexpr std::uint32_t ReservedBits = 0x0000C000;  // bits 14 and 15
constexpr std::uint32_t RelativeBit = D3DSHADER_ADDRMODE_RELATIVE;
// These are the write-mask and swizzle fields shifted down to bit 0, which is how the functions
// below extract them with (token >> 16).
constexpr std::uint32_t FullMask = D3DSP_WRITEMASK_ALL >> 16;
constexpr std::uint32_t NoSwizzle = D3DSP_NOSWIZZLE >> 16;
constexpr std::uint32_t NotModifier = D3DSPSM_NOT >> 24;
constexpr char Components[] = "xyzw";

struct Register {
  std::int32_t type;
  std::uint32_t number;
};

Register RegisterOf(std::uint32_t token) {
  // The register type is split across the token: bits 28-30 give its low three bits, and bits
  // 11-12 give bits 3-4. For example, type 8 comes from bit 11. The number is held in the low 11
  // bits.
  return {static_cast<std::int32_t>(((token >> 28) & 7) | ((token >> 8) & 0x18)), token & 0x7FF};
}

void AppendNumber(std::uint32_t value, std::string& out) {
  // Twelve characters hold any 32-bit unsigned value in decimal, which has at most 10 digits.
  char text[12];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

// Source modifiers as written: a prefix, a suffix on the register word, and
// the versions that read the suffix.
enum class Versions { All, Legacy, Model3, None };
struct ModifierText {
  const char* prefix;
  const char* suffix;
  Versions versions;
};
// This table is indexed by the 4-bit source modifier field in token bits 24-27. Entry 6 is the
// complement "1 - ". The last two entries have Versions::None, so those codes are rejected in
// every version.
constexpr ModifierText SourceModifiers[16] = {
    {"", "", Versions::All},         {"-", "", Versions::All},
    {"", "_bias", Versions::Legacy}, {"-", "_bias", Versions::Legacy},
    {"", "_bx2", Versions::Legacy},  {"-", "_bx2", Versions::Legacy},
    {"1 - ", "", Versions::Legacy},  {"", "_x2", Versions::Legacy},
    {"-", "_x2", Versions::Legacy},  {"", "_dz", Versions::Legacy},
    {"", "_dw", Versions::Legacy},   {"", "_abs", Versions::Model3},
    {"-", "_abs", Versions::Model3}, {"!", "", Versions::All},
    {"", "", Versions::None},        {"", "", Versions::None},
};

bool ModifierInVersion(const ModifierText& modifier, int column) {
  switch (modifier.versions) {
    case Versions::All:
      return true;
    case Versions::Legacy:
      return IsLegacyPixelColumn(column);
    case Versions::Model3:
      return IsModel3Column(column);
    default:
      return false;
  }
}

// Takes the next token and checks that it is a parameter token without the
// bits the assembler never sets.
std::uint32_t TakeParameter(OperandCursor& cursor, std::uint32_t* at) {
  *at = cursor.next;
  const std::uint32_t token = cursor.Take();
  if ((token & ParameterBit) == 0) FailAt(*at, "token 0x%08x is not a parameter token", token);
  if ((token & ReservedBits) != 0) {
    FailAt(*at, "parameter token 0x%08x has reserved bits 14 and 15 set", token);
  }
  return token;
}

// The register's name in this version; *written receives its number as
// written. A register with a relative address needs a name that takes
// brackets; one without needs a number in range.
const RegisterForm& NameOf(std::uint32_t at, std::uint32_t token, int column, bool relative,
                           std::uint32_t* written) {
  const Register reg = RegisterOf(token);
  const RegisterForm* form = FindRegister(column, reg.type, reg.number, written);
  if (form == nullptr) {
    FailAt(at, "register type %d number %u does not exist in this shader version", reg.type,
           reg.number);
  }
  if (relative) {
    // Only a count below -1 marks a name that takes brackets. For plain numbers, the count's
    // magnitude bounds the number: a count of 8 allows 0 to 7.
    if (form->count >= -1) {
      FailAt(at, "register '%s' takes no relative address in this shader version", form->name);
    }
    return *form;
  }
  const auto count = static_cast<std::uint32_t>(form->count < 0 ? -form->count : form->count);
  // A standsAlone register is written without a number, so only number 0 is accepted for it.
  if (form->standsAlone ? *written != 0 : *written >= count) {
    FailAt(at, "register '%s%u' does not exist in this shader version", form->name, *written);
  }
  return *form;
}

void AppendSwizzle(std::uint32_t at, std::uint32_t swizzle, const RegisterForm& form,
                   std::string& out) {
  if (swizzle == NoSwizzle) return;
  if (form.scalar) FailAt(at, "scalar register '%s' cannot be swizzled", form.name);
  // Trailing repeated components are trimmed. For example, x,y,z,z prints ".xyz" and w,w,w,w
  // prints ".w". The identity swizzle prints nothing.
  int length = 4;
  while (length > 1 &&
         ((swizzle >> (2 * (length - 1))) & 3) == ((swizzle >> (2 * (length - 2))) & 3)) {
    --length;
  }
  out += '.';
  for (int k = 0; k < length; ++k) out += Components[(swizzle >> (2 * k)) & 3];
}

// The register word after its name: number, unless the brackets carry it.
void AppendRegisterWord(const RegisterForm& form, std::uint32_t written, bool relative,
                        std::string& out) {
  out += form.name;
  // For a relative register, the number is printed inside the brackets as the offset instead of
  // after the name.
  if (!form.standsAlone && !relative) AppendNumber(written, out);
}

// The address register inside brackets, as its own token (all versions but
// vs_1_1, where a0.x is implied).
void AppendAddressRegister(OperandCursor& cursor, std::string& out) {
  // vs_1_1 has no address token, so a0.x is written without taking one.
  if (cursor.column == ColumnVs11) {
    out += "a0.x";
    return;
  }
  std::uint32_t at = 0;
  const std::uint32_t token = TakeParameter(cursor, &at);
  if ((token & RelativeBit) != 0) {
    FailAt(at, "an address register with a relative address of its own has no assembly form");
  }
  if ((token & D3DSP_SRCMOD_MASK) != 0) FailAt(at, "an address register takes no source modifier");
  std::uint32_t written = 0;
  const RegisterForm& form = NameOf(at, token, cursor.column, false, &written);
  AppendRegisterWord(form, written, false, out);
  AppendSwizzle(at, (token >> 16) & 0xFF, form, out);
}

void AppendBrackets(OperandCursor& cursor, std::uint32_t offset, std::string& out) {
  out += '[';
  AppendAddressRegister(cursor, out);
  // An offset of 0 is left out: "c[a0.x]", but "c[a0.x + 4]".
  if (offset != 0) {
    out += " + ";
    AppendNumber(offset, out);
  }
  out += ']';
}

}  // namespace

std::uint32_t OperandCursor::Take() {
  // When next reaches limit, the fault is reported at that offset with the cursor's shortage text.
  if (next >= limit) FailAt(next, "%s", shortage);
  return tokens[next++];
}

void AppendDestination(OperandCursor& cursor, bool matrixRows, std::string& out,
                       std::uint32_t* resultModifiers) {
  std::uint32_t at = 0;
  const std::uint32_t token = TakeParameter(cursor, &at);
  const bool relative = (token & RelativeBit) != 0;
  // A destination may be relatively addressed only in the vs_3_0 columns.
  if (relative && cursor.column != ColumnVs30 && cursor.column != ColumnVs3sw) {
    FailAt(at, "relative addressing of destination parameters is not in this shader version");
  }
  std::uint32_t written = 0;
  const RegisterForm& form = NameOf(at, token, cursor.column, relative, &written);
  const std::uint32_t mask = (token >> 16) & 0xF;
  if (mask == 0) FailAt(at, "destination with an empty write mask");
  if (mask != FullMask && form.scalar) {
    FailAt(at, "scalar register '%s' cannot be masked", form.name);
  }
  if (mask == FullMask && matrixRows) {
    FailAt(at, "a full write mask on this vs_1_1 matrix instruction has no assembly form");
  }
  *resultModifiers = token & (D3DSP_DSTMOD_MASK | D3DSP_DSTSHIFT_MASK);
  AppendRegisterWord(form, written, relative, out);
  // The brackets come right after the name, and the mask follows them. A mask of 0b0101 then adds
  // ".xz", with letters in xyzw order.
  if (relative) AppendBrackets(cursor, written, out);
  if (mask == FullMask) return;
  out += '.';
  for (int k = 0; k < 4; ++k) {
    if ((mask >> k) & 1) out += Components[k];
  }
}

void AppendSource(OperandCursor& cursor, SourceUse use, std::string& out) {
  std::uint32_t at = 0;
  const std::uint32_t token = TakeParameter(cursor, &at);
  const bool relative = (token & RelativeBit) != 0;
  // The modifier's prefix goes before the name, and its suffix goes between the name and the
  // brackets, as in "-r0_bx2.x".
  const ModifierText& modifier = SourceModifiers[(token >> 24) & 0xF];
  if (!ModifierInVersion(modifier, cursor.column)) {
    FailAt(at, "source modifier %u is not in this shader version", (token >> 24) & 0xF);
  }
  const std::uint32_t swizzle = (token >> 16) & 0xFF;
  // For these instructions, the identity swizzle would print nothing and so would read back as .w;
  // it is therefore refused.
  if (use == SourceUse::Vs11Scalar && swizzle == NoSwizzle) {
    FailAt(at, "this vs_1_1 instruction reads .w without a swizzle; .xyzw has no assembly form");
  }
  std::uint32_t written = 0;
  const RegisterForm& form = NameOf(at, token, cursor.column, relative, &written);
  out += modifier.prefix;
  AppendRegisterWord(form, written, relative, out);
  out += modifier.suffix;
  if (relative) AppendBrackets(cursor, written, out);
  AppendSwizzle(at, swizzle, form, out);
}

void AppendPredicate(OperandCursor& cursor, std::string& out) {
  std::uint32_t at = 0;
  const std::uint32_t token = TakeParameter(cursor, &at);
  if ((token & RelativeBit) != 0) FailAt(at, "a predicate takes no relative address");
  const std::uint32_t modifier = (token >> 24) & 0xF;
  // A predicate may carry only no modifier or the not modifier, which prints as "(!".
  if (modifier != 0 && modifier != NotModifier)
    FailAt(at, "a predicate takes only the not modifier");
  std::uint32_t written = 0;
  const RegisterForm& form = NameOf(at, token, cursor.column, false, &written);
  out += modifier == NotModifier ? "(!" : "(";
  AppendRegisterWord(form, written, false, out);
  AppendSwizzle(at, (token >> 16) & 0xFF, form, out);
  out += ") ";
}
