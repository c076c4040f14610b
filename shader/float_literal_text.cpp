#include "shader/float_literal_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Seventeen significant digits name every double, so every float, exactly.
constexpr int MostDigits = 17;
// An integer literal is read as unsigned 32-bit; longer ones get a fraction.
constexpr std::size_t LongestIntegerLiteral = 9;

// The assembler reads a number as a double and narrows it to a float.
bool ReadsBackAs(const char* text, float value) {
  double read = 0;
  std::from_chars(text, text + std::strlen(text), read);
  return std::bit_cast<std::uint32_t>(static_cast<float>(read)) ==
         std::bit_cast<std::uint32_t>(value);
}

// printf's %g text in the assembler's syntax: a float literal needs a decimal
// point before its exponent, and an exponent has no plus sign; leading zeros
// of the exponent go.
void AppendInAssemblySyntax(const char* text, std::string& out) {
  const char* exponent = std::strchr(text, 'e');
  const std::size_t mantissa =
      exponent ? static_cast<std::size_t>(exponent - text) : std::strlen(text);
  out.append(text, mantissa);
  const bool fraction = std::memchr(text, '.', mantissa) != nullptr;
  const std::size_t digits = mantissa - (text[0] == '-');
  if (!fraction && (exponent != nullptr || digits > LongestIntegerLiteral)) out += ".0";
  if (exponent == nullptr) return;
  out += 'e';
  const char* power = exponent + 1;
  if (*power == '+') ++power;
  if (*power == '-') out += *power++;
  while (power[0] == '0' && power[1] != 0) ++power;
  out += power;
}

}  // namespace

void AppendFloatLiteral(float value, std::string& out) {
  if (std::isinf(value)) {
    out += value < 0 ? "-1.0e39" : "1.0e39";
    return;
  }
  char text[40];
  for (int digits = 1; digits <= MostDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (ReadsBackAs(text, value)) break;
  }
  AppendInAssemblySyntax(text, out);
}
