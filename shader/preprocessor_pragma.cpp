// #pragma pack_matrix(...) and #pragma warning(...). A malformed pragma is
// dropped silently with the rest of its line; other pragmas are ignored.
#include <cstring>
#include <vector>

#include "shader/shader_preprocessor.h"

namespace {

struct WarningSpecifierName {
  const char* name;
  std::uint32_t specifier;
};

constexpr WarningSpecifierName WarningSpecifierNames[] = {
    {"once", WarningSpecifierOnce},
    {"error", WarningAsError},
    {"disable", WarningDisabled},
    {"default", WarningSpecifierDefault},
};

bool IsEnd(const TokenRecord& token) {
  return token.kind == TokenKind::EndOfLine || token.kind == TokenKind::EndOfFile;
}

bool IsName(const TokenRecord& token, const char* name) {
  return token.kind == TokenKind::Identifier && std::strcmp(token.value.string, name) == 0;
}

// A level 1 to 4 or one of the named specifiers.
bool ReadSpecifier(const TokenRecord& token, std::uint32_t* specifier) {
  // "warning(5 : 3000)" fails here. Integers count only as levels 1 to 4, and names are matched
  // only as identifiers.
  if (IsIntegerToken(token)) {
    *specifier = token.value.integer;
    return *specifier >= 1 && *specifier <= 4;
  }
  for (const WarningSpecifierName& entry : WarningSpecifierNames) {
    if (IsName(token, entry.name)) {
      *specifier = entry.specifier;
      return true;
    }
  }
  return false;
}

}  // namespace

// Each token is also copied to directiveToken_. A line end marks the line as ended, so
// DirectivePragma will not drop a second line.
void ShaderPreprocessor::NextPragmaToken(TokenRecord* token) {
  TakeToken(CurrentMode(), token);
  directiveToken_ = *token;
  if (IsEnd(*token)) line_.End();
}

void ShaderPreprocessor::DirectivePragma() {
  TokenRecord token{};
  NextPragmaToken(&token);
  if (IsName(token, "pack_matrix")) {
    PragmaPackMatrix();
  } else if (IsName(token, "warning")) {
    PragmaWarning();
  }
  if (!line_.AtStart()) DropRestOfLine();
}

void ShaderPreprocessor::PragmaPackMatrix() {
  TokenRecord token{};
  NextPragmaToken(&token);
  if (!IsOperator(token, "(")) return;
  NextPragmaToken(&token);
  // "pack_matrix()" with no name between the parentheses selects the default packing.
  std::uint32_t packing = MatrixPackingDefault;
  if (token.kind == TokenKind::Identifier) {
    if (IsName(token, "row_major")) {
      packing = MatrixPackingRowMajor;
    } else if (IsName(token, "column_major")) {
      packing = MatrixPackingColumnMajor;
    } else {
      return;
    }
    NextPragmaToken(&token);
  }
  if (!IsOperator(token, ")")) return;
  NextPragmaToken(&token);
  // The packing changes only when ")" is the last token on the line.
  if (IsEnd(token)) matrixPacking_ = packing;
}

// The group "disable : 3205 3206" pushes both numbers, each with the same specifier. On success,
// token is the first non-integer after the numbers, expected to be ";" or ")".
bool ShaderPreprocessor::ReadWarningGroup(TokenRecord* token, std::vector<std::uint32_t>* numbers,
                                          std::vector<std::uint32_t>* specifiers) {
  std::uint32_t specifier = 0;
  if (!ReadSpecifier(*token, &specifier)) return false;
  NextPragmaToken(token);
  if (!IsOperator(*token, ":")) return false;
  NextPragmaToken(token);
  if (!IsIntegerToken(*token)) return false;
  do {
    numbers->push_back(token->value.integer);
    specifiers->push_back(specifier);
    NextPragmaToken(token);
  } while (IsIntegerToken(*token));
  return true;
}

void ShaderPreprocessor::PragmaWarning() {
  TokenRecord token{};
  NextPragmaToken(&token);
  if (!IsOperator(token, "(")) return;
  std::vector<std::uint32_t> numbers;
  std::vector<std::uint32_t> specifiers;
  do {
    NextPragmaToken(&token);
    if (!ReadWarningGroup(&token, &numbers, &specifiers)) return;
  } while (IsOperator(token, ";"));
  if (!IsOperator(token, ")")) return;
  NextPragmaToken(&token);
  if (!IsEnd(token)) return;
  // Only a pragma that is well formed to its end changes the rules.
  for (std::size_t i = 0; i < numbers.size(); ++i) log_.SetWarningRule(numbers[i], specifiers[i]);
}
