/*
 * Turns a token into a short description, its kind and for most kinds its value, and logs the
 * syntax error with the caller's message number at the token's position.
 */
#include "shader/unexpected_token.h"

#include <charconv>
#include <cstdio>

namespace {

// "%g" of the "C" locale, whatever locale the process runs in.
const char* FormatFloat(double value, char (&buffer)[64]) {
  // Stops one byte short of the buffer to leave room for the terminator; precision 6 in general
  // format gives 0.1 as "0.1" and 1e20 as "1e+20".
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, 6);
  *result.ptr = 0;
  return buffer;
}

// Float descriptions carry their suffix letter after the number.
void DescribeFloat(const TokenRecord& token, const char* suffix, char* buffer, std::size_t size) {
  char number[64];
  std::snprintf(buffer, size, "float '%s%s'", FormatFloat(token.value.number, number), suffix);
}

void DescribeToken(const TokenRecord& token, char* buffer, std::size_t size) {
  switch (token.kind) {
    case TokenKind::Version:
      std::snprintf(buffer, size, "version token");
      break;
    case TokenKind::Operator:
      // %.3s stops at three characters, the longest operator.
      std::snprintf(buffer, size, "token '%.3s'", token.value.op);
      break;
    case TokenKind::Integer:
      // Plain integers print unsigned and long ones signed with an l, so the bits 0xFFFFFFFF read
      // 4294967295 and -1l.
      std::snprintf(buffer, size, "integer '%u'", token.value.integer);
      break;
    case TokenKind::IntegerLong:
      std::snprintf(buffer, size, "integer '%dl'", static_cast<int>(token.value.integer));
      break;
    case TokenKind::IntegerUnsigned:
      // Whether written with u or ul, it reads back with the ul suffix.
      std::snprintf(buffer, size, "integer '%uul'", token.value.integer);
      break;
    case TokenKind::Float:
      DescribeFloat(token, "", buffer, size);
      break;
    case TokenKind::FloatHalf:
      DescribeFloat(token, "h", buffer, size);
      break;
    case TokenKind::FloatSingle:
      DescribeFloat(token, "f", buffer, size);
      break;
    case TokenKind::FloatLong:
      DescribeFloat(token, "l", buffer, size);
      break;
    case TokenKind::Identifier:
      std::snprintf(buffer, size, "token '%s'", token.value.string);
      break;
    case TokenKind::String:
      // Strings show no contents; angle strings fall to the default below.
      std::snprintf(buffer, size, "string constant");
      break;
    case TokenKind::EndOfLine:
      std::snprintf(buffer, size, "end of line");
      break;
    case TokenKind::EndOfFile:
      std::snprintf(buffer, size, "end of file");
      break;
    default:
      std::snprintf(buffer, size, "token");
      break;
  }
}

}  // namespace

HRESULT ReportUnexpectedToken(MessageLog* log, std::uint32_t number, const TokenRecord& token) {
  char description[256];
  DescribeToken(token, description, sizeof description);
  // The description goes in as an argument, so a % in an identifier is not read as a format.
  return log->AddError(&token, number, "syntax error : unexpected %s", description);
}
