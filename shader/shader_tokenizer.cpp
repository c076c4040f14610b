/*
 * Splits source text into tokens for the preprocessor. BeginText sets the text range, file name,
 * first line, arena and log. Each NextToken first skips blanks and comments, returning one
 * EndOfLine token if a line feed was crossed. Otherwise it tries readers in a fixed order: float,
 * character constant, integer, string, version (assembly mode only), identifier and operator. The
 * first reader that returns a nonzero length wins, and position_ advances by that length. Strings
 * and identifiers are copied into the arena, values are kept in the token, and malformed or
 * oversized literals are reported to the log with the tokenizer's own message numbers while the
 * token is still produced.
 */
#include "shader/shader_tokenizer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "shader/target_table.h"

namespace {

// The tokenizer's own messages.
constexpr std::uint32_t UnterminatedComment = 1001;
constexpr std::uint32_t HexTruncated = 1002;
constexpr std::uint32_t OctalTruncated = 1003;
constexpr std::uint32_t DecimalTruncated = 1004;
constexpr std::uint32_t StringPastEndOfLine = 1005;
constexpr std::uint32_t StringPastEndOfFile = 1006;
constexpr std::uint32_t CharacterPastEndOfFile = 1007;

// Only ASCII letters, digits and the listed white space have a meaning; bytes
// 0x80 and above are plain one-byte operators.
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}
constexpr bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsIdentifierStart(char c) {
  return IsLetter(c) || c == '_';
}
constexpr bool IsIdentifierByte(char c) {
  return IsIdentifierStart(c) || IsDigit(c);
}
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}
constexpr int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* SkipDigits(const char* p, const char* end) {
  while (p < end && IsDigit(*p)) ++p;
  return p;
}

// A backslash before a line feed (optionally with a carriage return between)
// joins two lines. Returns the continuation's length at p, or 0.
std::size_t ContinuationLength(const char* p, const char* end) {
  // Example: "\\\r\n" gives 3 and "\\\n" gives 2; a backslash before anything else is not a
  // continuation.
  if (*p != '\\' || p + 1 >= end) return 0;
  if (p[1] == '\n') return 2;
  if (p[1] == '\r' && p + 2 < end && p[2] == '\n') return 3;
  return 0;
}

// The value of a float's text as "C" locale conversion gives it, also when the
// exponent is out of range (infinity on overflow, zero on underflow).
double ConvertFloat(const char* first, const char* last) {
  double value = 0;
  // from_chars leaves value unchanged when out of range, so that case is worked out below.
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec != std::errc::result_out_of_range) return value;
  // Estimate the decimal exponent of the leading digit to tell the two apart.
  long magnitude = 0;
  const char* p = first;
  // Zeros after the decimal point count down. Example: "0.001e-400" passes "0.00" with magnitude
  // -2, and the digit 1 brings it to -1.
  while (p < last && (*p == '0' || *p == '.')) {
    if (*p == '0' && std::memchr(first, '.', static_cast<std::size_t>(p - first)) != nullptr) {
      --magnitude;
    }
    ++p;
  }
  while (p < last && IsDigit(*p)) ++p, ++magnitude;
  const char* exponent =
      static_cast<const char*>(std::memchr(first, 'e', static_cast<std::size_t>(last - first)));
  if (exponent == nullptr) {
    exponent =
        static_cast<const char*>(std::memchr(first, 'E', static_cast<std::size_t>(last - first)));
  }
  // Exponents read by ReadFloat never carry '+', so a negative exponent is the only signed case.
  bool negative = exponent != nullptr && exponent[1] == '-';
  return (negative || magnitude <= 0) ? 0.0 : HUGE_VAL;
}

}  // namespace

HRESULT ShaderTokenizer::BeginText(const char* text, std::uint32_t length, const char* fileName,
                                   std::uint32_t firstLine, TextArena* arena, MessageLog* log) {
  if (arena == nullptr || log == nullptr) return E_FAIL;
  // With ZeroTerminated, a null text is taken as empty; a nonzero explicit length needs text.
  if (text == nullptr && length != 0 && length != ZeroTerminated) return E_FAIL;
  std::size_t size = length;
  // For empty text, position_ and end_ are equal, so the first NextToken returns EndOfFile.
  if (length == ZeroTerminated) size = text == nullptr ? 0 : std::strlen(text);
  position_ = text;
  end_ = text == nullptr ? nullptr : text + size;
  fileName_ = fileName;
  line_ = firstLine;
  arena_ = arena;
  log_ = log;
  return S_OK;
}

void ShaderTokenizer::Report(std::uint32_t number, const char* message) {
  TokenRecord at{};
  at.fileName = fileName_;
  at.line = line_;
  log_->AddError(&at, number, "%s", message);
}

bool ShaderTokenizer::SkipToLineEnd() {
  const char* p = position_;
  while (p < end_) {
    // The loop moves from one line feed to the next; a feed preceded by a backslash, optionally
    // with a carriage return between, continues the comment onto the next line, which is counted
    // here.
    auto* lineFeed = static_cast<const char*>(std::memchr(p, '\n', end_ - p));
    if (lineFeed == nullptr) break;
    std::ptrdiff_t before = lineFeed - p;
    bool joined = (before >= 1 && lineFeed[-1] == '\\') ||
                  (before >= 2 && lineFeed[-1] == '\r' && lineFeed[-2] == '\\');
    if (!joined) {
      // position_ is left on the line feed itself, so SkipSpaceAndComments counts the line and
      // reports the line end.
      position_ = lineFeed;
      return true;
    }
    ++line_;
    p = lineFeed + 1;
  }
  position_ = end_;
  return false;
}

void ShaderTokenizer::SkipBlockComment() {
  const char* p = position_ + 2;
  while (p < end_) {
    if (*p == '\n') {
      ++line_;
    } else if (*p == '*' && p + 1 < end_ && p[1] == '/') {
      position_ = p + 2;
      return;
    }
    ++p;
  }
  position_ = end_;
  // The position is already at the end, so the next token is EndOfFile.
  Report(UnterminatedComment, "comment continues past end of file");
}

bool ShaderTokenizer::SkipSpaceAndComments() {
  bool crossedLine = false;
  while (position_ < end_) {
    char c = *position_;
    char next = position_ + 1 < end_ ? position_[1] : 0;
    if (c == '\n') {
      ++line_;
      ++position_;
      crossedLine = true;
    } else if (IsBlank(c)) {
      ++position_;
    } else if (std::size_t joined = ContinuationLength(position_, end_); joined != 0) {
      ++line_;
      position_ += joined;
    } else if ((c == '/' && next == '/') || (c == ';' && (mode_ & LexAssembly) != 0)) {
      SkipToLineEnd();
    } else if (c == '/' && next == '*') {
      SkipBlockComment();
    } else {
      break;
    }
  }
  return crossedLine;
}

void ShaderTokenizer::NextToken(LexMode mode, TokenRecord* out) {
  mode_ = mode;
  out->fileName = fileName_;
  // An EndOfLine token keeps the line it ends, read before skipping.
  out->line = line_;
  out->value.number = 0;
  // The token after the line break is not consumed here; the next call finds no line feed before
  // it and reads it.
  if (SkipSpaceAndComments()) {
    out->kind = TokenKind::EndOfLine;
    out->text = position_;
    out->textLength = 0;
    return;
  }
  out->fileName = fileName_;
  out->line = line_;
  out->text = position_;
  if (position_ == end_) {
    out->kind = TokenKind::EndOfFile;
    out->textLength = 0;
    return;
  }
  // The order matters: float before integer, so "1.5" is one token; version before identifier, so
  // a version name is not split into an identifier and operators. ReadOperator always takes at
  // least one byte, so every call advances.
  std::size_t length = ReadFloat(out);
  if (length == 0) length = ReadCharacterConstant(out);
  if (length == 0) length = ReadInteger(out);
  if (length == 0) length = ReadString(out);
  if (length == 0 && (mode & LexAssembly) != 0) length = ReadVersion(out);
  if (length == 0) length = ReadIdentifier(out);
  if (length == 0) length = ReadOperator(out);
  out->textLength = static_cast<std::uint32_t>(length);
  position_ += length;
}

std::size_t ShaderTokenizer::ReadFloat(TokenRecord* out) {
  const char* p = position_;
  if (IsDigit(*p)) {
    p = SkipDigits(p, end_);
    // A float needs a decimal point: "1e5" reads as the integer 1 followed by the identifier "e5".
    if (p == end_ || *p != '.') return 0;
    p = SkipDigits(p + 1, end_);
  } else if (*p == '.' && p + 1 < end_ && IsDigit(p[1])) {
    p = SkipDigits(p + 1, end_);
  } else {
    return 0;
  }
  // An exponent is e or E with a digit or a minus and a digit; "e+" is not one.
  if (p < end_ && (*p == 'e' || *p == 'E')) {
    if (p + 1 < end_ && IsDigit(p[1])) {
      p = SkipDigits(p + 1, end_);
    } else if (p + 2 < end_ && p[1] == '-' && IsDigit(p[2])) {
      p = SkipDigits(p + 2, end_);
    }
  }
  out->kind = TokenKind::Float;
  // The value is computed from the text before any suffix.
  out->value.number = ConvertFloat(position_, p);
  if (p < end_ && (*p == 'f' || *p == 'F')) {
    out->kind = TokenKind::FloatSingle;
    ++p;
  } else if (p < end_ && (*p == 'h' || *p == 'H')) {
    out->kind = TokenKind::FloatHalf;
    ++p;
  }
  return static_cast<std::size_t>(p - position_);
}

ShaderTokenizer::Character ShaderTokenizer::ReadCharacter(const char* from, const char* limit) {
  // A plain byte of 0x80 or above counts as negative, as a signed char does.
  auto plain =
      static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*from)));
  // In raw mode, a backslash is a plain byte like any other.
  if (*from != '\\' || (mode_ & LexRawStrings) != 0) return {plain, 1};
  if (from + 1 >= limit) {
    Report(CharacterPastEndOfFile, "character continues past end of file");
    return {plain, 1};
  }
  char c = from[1];
  switch (c) {
    case 'a':
      return {7, 2};
    case 'b':
      return {8, 2};
    case 'f':
      return {12, 2};
    case 'n':
      return {10, 2};
    case 'r':
      return {13, 2};
    case 't':
      return {9, 2};
    case 'v':
      return {11, 2};
    default:
      break;
  }
  if (IsOctalDigit(c)) {
    std::uint32_t value = 0;
    std::size_t length = 1;
    // At most three octal digits: "\101" gives 65 with length 4, and "\1012" stops after "101".
    while (length < 4 && from + length < limit && IsOctalDigit(from[length])) {
      value = value * 8 + static_cast<std::uint32_t>(from[length] - '0');
      ++length;
    }
    return {value, length};
  }
  if (c == 'x' && from + 2 < limit && HexDigitValue(from[2]) >= 0) {
    std::uint32_t value = 0;
    std::size_t length = 2;
    // Hex digits have no count limit; the value wraps in 32 bits.
    while (from + length < limit && HexDigitValue(from[length]) >= 0) {
      value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(from[length]));
      ++length;
    }
    return {value, length};
  }
  // An unknown escape gives the escaped byte itself: "\q" gives 'q'.
  return {static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))), 2};
}

std::size_t ShaderTokenizer::ReadCharacterConstant(TokenRecord* out) {
  const char* p = position_;
  // Example: "'a'" gives Integer 97 and length 3. Without a closing quote it returns 0, and the
  // quote falls through to the other readers.
  if (*p != '\'' || p + 1 >= end_) return 0;
  Character character = ReadCharacter(p + 1, end_);
  const char* close = p + 1 + character.length;
  if (close >= end_ || *close != '\'') return 0;
  out->kind = TokenKind::Integer;
  out->value.integer = character.value;
  return static_cast<std::size_t>(close + 1 - p);
}

std::size_t ShaderTokenizer::ReadHexadecimal(std::uint32_t* value) {
  const char* p = position_;
  // Only a lowercase 'x' is accepted. "0x" without a hex digit fails here, and ReadOctal then
  // reads the "0" alone.
  if (end_ - p < 3 || p[0] != '0' || p[1] != 'x' || HexDigitValue(p[2]) < 0) return 0;
  p += 2;
  std::uint32_t result = 0;
  for (; p < end_ && HexDigitValue(*p) >= 0; ++p) {
    result = result * 16 + static_cast<std::uint32_t>(HexDigitValue(*p));
  }
  *value = result;
  // "0x" and eight digits fill 32 bits.
  if (p - position_ > 10) Report(HexTruncated, "hex value truncated to 32bits");
  return static_cast<std::size_t>(p - position_);
}

std::size_t ShaderTokenizer::ReadOctal(std::uint32_t* value) {
  const char* p = position_;
  if (*p != '0') return 0;
  std::uint32_t result = 0;
  bool truncated = false;
  for (++p; p < end_ && IsOctalDigit(*p); ++p) {
    // Above 0x1FFFFFFF, multiplying by 8 no longer fits in 32 bits: 0x20000000 * 8 is 2^32.
    if (result > 0x1FFFFFFF) truncated = true;
    result = result * 8 + static_cast<std::uint32_t>(*p - '0');
  }
  *value = result;
  if (truncated) Report(OctalTruncated, "octal value truncated to 32bits");
  return static_cast<std::size_t>(p - position_);
}

std::size_t ShaderTokenizer::ReadDecimal(std::uint32_t* value) {
  const char* p = position_;
  if (*p < '1' || *p > '9') return 0;
  std::uint32_t result = 0;
  bool truncated = false;
  for (; p < end_ && IsDigit(*p); ++p) {
    // 429496729 is the largest value that can be multiplied by 10 without passing 2^32 - 1.
    // Example: "4294967296" reaches 429496729, 4294967290 + 6 wraps below tenfold, and the wrap is
    // reported.
    if (result > 429496729) truncated = true;
    std::uint32_t tenfold = result * 10;
    result = tenfold + static_cast<std::uint32_t>(*p - '0');
    if (result < tenfold) truncated = true;
  }
  *value = result;
  if (truncated) Report(DecimalTruncated, "decimal value truncated to 32bits");
  return static_cast<std::size_t>(p - position_);
}

std::size_t ShaderTokenizer::ReadInteger(TokenRecord* out) {
  std::uint32_t value = 0;
  std::size_t length = ReadHexadecimal(&value);
  if (length == 0) length = ReadOctal(&value);
  if (length == 0) length = ReadDecimal(&value);
  if (length == 0) return 0;
  bool unsignedSuffix = false;
  bool longSuffix = false;
  // Each suffix is taken at most once, in either order; "10ul" and "10lu" both give
  // IntegerUnsigned, since unsigned wins over long.
  for (const char* p = position_ + length; p < end_; ++p, ++length) {
    if ((*p == 'u' || *p == 'U') && !unsignedSuffix) {
      unsignedSuffix = true;
    } else if ((*p == 'l' || *p == 'L') && !longSuffix) {
      longSuffix = true;
    } else {
      break;
    }
  }
  out->kind = unsignedSuffix ? TokenKind::IntegerUnsigned
                             : (longSuffix ? TokenKind::IntegerLong : TokenKind::Integer);
  out->value.integer = value;
  return length;
}

std::size_t ShaderTokenizer::ReadString(TokenRecord* out) {
  const char* p = position_;
  char close = 0;
  if (*p == '"') {
    close = '"';
  } else if (*p == '<' && (mode_ & LexAngleStrings) != 0) {
    close = '>';
  } else {
    return 0;
  }
  bool raw = (mode_ & LexRawStrings) != 0;
  const char* stop = p + 1;
  // Outside raw mode, a backslash skips the byte after it, so an escaped quote does not close the
  // string.
  while (stop < end_ && *stop != close && *stop != '\n') {
    stop += (*stop == '\\' && !raw) ? 2 : 1;
  }
  std::size_t length = 0;
  if (stop >= end_) {
    stop = end_;
    length = static_cast<std::size_t>(end_ - p);
  } else {
    // The token's length includes the closing byte, or the stopping line feed.
    length = static_cast<std::size_t>(stop + 1 - p);
  }
  // stop - p bytes hold the content and the terminator, since escapes only shorten it: "a\tb"
  // takes 5 source bytes and writes 3 plus 0. If allocation fails, the other readers take the
  // quote.
  char* contents = arena_->Allocate(static_cast<std::size_t>(stop - p));
  if (contents == nullptr) return 0;
  if (stop == end_) Report(StringPastEndOfFile, "string continues past end of file");
  if (stop < end_ && *stop == '\n')
    Report(StringPastEndOfLine, "string continues past end of line");
  char* write = contents;
  for (const char* read = p + 1; read < stop;) {
    Character character = ReadCharacter(read, stop);
    *write++ = static_cast<char>(character.value);
    read += character.length;
  }
  *write = 0;
  out->kind = close == '"' ? TokenKind::String : TokenKind::AngleString;
  out->value.string = contents;
  return length;
}

std::size_t ShaderTokenizer::ReadVersion(TokenRecord* out) {
  // Two letters, ".", a number up to 255, ".", and a number up to 255 or a name.
  constexpr std::size_t LongestName = 31;
  const char* p = position_;
  // The shortest form, such as two letters, '.', one digit, '.' and one digit, is five bytes.
  if (end_ - p < 5 || !IsLetter(p[0]) || !IsLetter(p[1]) || p[2] != '.') return 0;
  auto number = [&](const char* from) -> const char* {
    const char* to = SkipDigits(from, end_);
    // One to three digits with a value up to 255; "256" or "0001" fails.
    if (to == from || to - from > 3) return nullptr;
    int value = 0;
    for (const char* d = from; d < to; ++d) value = value * 10 + (*d - '0');
    return value <= 255 ? to : nullptr;
  };
  const char* minor = number(p + 3);
  if (minor == nullptr || minor >= end_ || *minor != '.') return 0;
  const char* last = number(minor + 1);
  // A last part that is not a number may be a name; it is read as an identifier.
  if (last == nullptr && minor + 1 < end_ && IsIdentifierStart(minor[1])) {
    last = minor + 2;
    while (last < end_ && IsIdentifierByte(*last)) ++last;
  }
  if (last == nullptr || static_cast<std::size_t>(last - p) > LongestName) return 0;
  char name[LongestName + 1];
  std::memcpy(name, p, static_cast<std::size_t>(last - p));
  name[last - p] = 0;
  DWORD version = 0;
  // A string that is shaped right but is not a known target is not a version token, and falls to
  // the identifier reader.
  if (FAILED(LookUpTarget(name, TargetForAssembly, &version))) return 0;
  out->kind = TokenKind::Version;
  out->value.version = version;
  return static_cast<std::size_t>(last - p);
}

std::size_t ShaderTokenizer::ReadIdentifier(TokenRecord* out) {
  const char* p = position_;
  if (!IsIdentifierStart(*p)) return 0;
  // The first byte was checked already; the loop extends over letters, digits and '_'.
  while (++p < end_ && IsIdentifierByte(*p)) {
  }
  auto length = static_cast<std::size_t>(p - position_);
  char* name = arena_->Copy(position_, length);
  // If the arena copy fails, the bytes fall through to ReadOperator.
  if (name == nullptr) return 0;
  out->kind = TokenKind::Identifier;
  out->value.string = name;
  return length;
}

std::size_t ShaderTokenizer::ReadOperator(TokenRecord* out) {
  const char* p = position_;
  char c = p[0];
  char next = p + 1 < end_ ? p[1] : 0;
  char third = p + 2 < end_ ? p[2] : 0;
  std::size_t length = 1;
  // Longer operators are matched first, so "<<=" is tested before "<<" and "<=".
  if (c == '#' && (next == '#' || next == '@')) {
    length = 2;
  } else if (c == '.' && next == '.' && third == '.') {
    length = 3;
  } else if ((c == '<' || c == '>') && next == c) {
    length = third == '=' ? 3 : 2;
  } else if (next == c && std::strchr("&+-:=|", c) != nullptr && c != 0) {
    length = 2;
  } else if (next == '=' && c != 0 && std::strchr("!%&*+-/<>^|", c) != nullptr) {
    length = 2;
  } else if (c == '-' && next == '>') {
    length = 2;
  }
  out->kind = TokenKind::Operator;
  // The value is cleared before the operator bytes are copied, so NextTerminal reads op[1] as zero
  // after a one-byte operator.
  out->value.number = 0;
  std::memcpy(out->value.op, p, length);
  return length;
}
