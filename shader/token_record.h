// TokenRecord: one token of shader text as the tokenizer cuts it and the
// preprocessor hands it on. The position (fileName, line) is what every message
// of the assembler is reported at; text and textLength point into the source the
// token was read from and stay valid as long as the preprocessor lives.
#pragma once

#include <cstdint>

enum class TokenKind : std::uint32_t {
  Version = 0,          // value.version: shader version token such as 0xFFFE0200
  Operator = 1,         // value.op: 1 to 3 characters, zero-terminated
  Integer = 2,          // value.integer (character constants too)
  IntegerLong = 3,      // value.integer, written with an l suffix
  IntegerUnsigned = 4,  // value.integer, written with a u or ul suffix
  Float = 5,            // value.number
  FloatHalf = 6,        // value.number, h suffix
  FloatSingle = 7,      // value.number, f suffix
  FloatLong = 8,        // value.number, l suffix (accepted downstream, never produced here)
  Identifier = 9,       // value.string
  String = 10,          // value.string: contents of a string in double quotes
  AngleString = 11,     // value.string: contents of <...> (angle-string mode only)
  EndOfLine = 12,
  EndOfFile = 13,
};

union TokenValue {
  std::uint32_t version;
  char op[4];
  std::uint32_t integer;
  double number;
  const char* string;
};

struct TokenRecord {
  TokenKind kind;
  TokenValue value;
  const char* fileName;  // null for text from memory
  std::uint32_t line;
  const char* text;  // first source byte of the token
  std::uint32_t textLength;
};

inline bool IsIntegerToken(const TokenRecord& token) {
  return token.kind == TokenKind::Integer || token.kind == TokenKind::IntegerLong ||
         token.kind == TokenKind::IntegerUnsigned;
}

// True for the operator token made of exactly the given 1 to 3 characters.
inline bool IsOperator(const TokenRecord& token, const char* chars) {
  if (token.kind != TokenKind::Operator) return false;
  int i = 0;
  for (; chars[i] != 0; ++i) {
    if (token.value.op[i] != chars[i]) return false;
  }
  return token.value.op[i] == 0;
}

// LexMode: the word passed with every token request.
using LexMode = std::uint32_t;
constexpr LexMode LexDefault = 0x1;       // before assembly starts; changes nothing here
constexpr LexMode LexAssembly = 0x2;      // ';' starts a comment, version tokens recognised
constexpr LexMode LexRawStrings = 0x4;    // backslashes in strings are plain characters
constexpr LexMode LexAngleStrings = 0x8;  // '<' starts a string that ends at '>'
