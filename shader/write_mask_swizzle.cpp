#include "shader/write_mask_swizzle.h"

#include "shader/statement_records.h"

namespace {

constexpr std::uint32_t InvalidMask = 2003;
constexpr std::uint32_t InvalidSwizzle = 2004;
constexpr int ComponentCount = 4;

// The component a letter names (x y z w or r g b a), or -1.
int ComponentOf(char letter) {
  switch (letter) {
    case 'x':
    case 'r':
      return 0;
    case 'y':
    case 'g':
      return 1;
    case 'z':
    case 'b':
      return 2;
    case 'w':
    case 'a':
      return 3;
    default:
      return -1;
  }
}

const char* SuffixText(const TokenRecord& suffix) {
  return suffix.kind == TokenKind::Identifier && suffix.value.string != nullptr
             ? suffix.value.string
             : "";
}

}  // namespace

std::uint32_t ReadWriteMask(ShaderAssembler& assembler, const TokenRecord& suffix) {
  const char* text = SuffixText(suffix);
  if (*text == 0) return FullWriteMask;
  std::uint32_t mask = 0;
  int previous = -1;
  for (const char* c = text; *c != 0; ++c) {
    const int component = ComponentOf(*c);
    // Components must be named in x, y, z, w order, each once.
    if (component <= previous) {
      ReportError(assembler, &suffix, InvalidMask, "invalid mask '%s'", text);
      return 0;
    }
    mask |= 0x00010000u << component;
    previous = component;
  }
  return mask;
}

std::uint32_t ReadSwizzle(ShaderAssembler& assembler, const TokenRecord& suffix) {
  const char* text = SuffixText(suffix);
  if (*text == 0) return IdentitySwizzle;
  std::uint32_t swizzle = 0;
  int component = 0;
  int k = 0;
  for (; text[k] != 0; ++k) {
    component = k < ComponentCount ? ComponentOf(text[k]) : -1;
    if (component < 0) {
      ReportError(assembler, &suffix, InvalidSwizzle, "invalid swizzle '%s'", text);
      return 0;
    }
    swizzle |= static_cast<std::uint32_t>(component) << (16 + 2 * k);
  }
  // A short swizzle repeats its last component: .x is .xxxx, .xy is .xyyy.
  for (; k < ComponentCount; ++k) swizzle |= static_cast<std::uint32_t>(component) << (16 + 2 * k);
  return swizzle;
}
