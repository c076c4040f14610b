// ShaderTokenizer: cuts one source text (shader text, included file, macro
// definition or text built during macro expansion) into TokenRecords. It does
// not own the text; identifier and string values are copied into the arena.
//   ShaderTokenizer tokenizer;
//   tokenizer.BeginText(text, length, fileName, 1, &arena, &log);
//   TokenRecord token;
//   do tokenizer.NextToken(LexAssembly, &token); while (token.kind != TokenKind::EndOfFile);
// Its own findings (1001 to 1007) go to the log; the token is still produced.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"
#include "shader/message_log.h"
#include "shader/text_arena.h"
#include "shader/token_record.h"

// Length that means "up to the first zero byte".
constexpr std::uint32_t ZeroTerminated = 0xFFFFFFFF;

class ShaderTokenizer {
 public:
  // E_FAIL without arena or log, or for null text with a non-zero length.
  HRESULT BeginText(const char* text, std::uint32_t length, const char* fileName,
                    std::uint32_t firstLine, TextArena* arena, MessageLog* log);
  // Fills out with the next token; at the end it keeps returning end of file.
  void NextToken(LexMode mode, TokenRecord* out);
  // Moves to the next line feed (not consuming it), following line
  // continuations; returns whether a line feed was found.
  bool SkipToLineEnd();

  const char* Position() const { return position_; }
  const char* End() const { return end_; }
  bool AtEnd() const { return position_ == end_; }
  const char* FileName() const { return fileName_; }
  void SetFileName(const char* fileName) { fileName_ = fileName; }
  std::uint32_t Line() const { return line_; }
  void SetLine(std::uint32_t line) { line_ = line; }

 private:
  struct Character {
    std::uint32_t value;
    std::size_t length;
  };

  bool SkipSpaceAndComments();
  void SkipBlockComment();
  std::size_t ReadFloat(TokenRecord* out);
  std::size_t ReadCharacterConstant(TokenRecord* out);
  std::size_t ReadInteger(TokenRecord* out);
  std::size_t ReadHexadecimal(std::uint32_t* value);
  std::size_t ReadOctal(std::uint32_t* value);
  std::size_t ReadDecimal(std::uint32_t* value);
  std::size_t ReadString(TokenRecord* out);
  std::size_t ReadVersion(TokenRecord* out);
  std::size_t ReadIdentifier(TokenRecord* out);
  std::size_t ReadOperator(TokenRecord* out);
  Character ReadCharacter(const char* from, const char* limit);
  void Report(std::uint32_t number, const char* message);

  const char* position_ = nullptr;
  const char* end_ = nullptr;
  const char* fileName_ = nullptr;
  std::uint32_t line_ = 1;
  LexMode mode_ = LexDefault;
  TextArena* arena_ = nullptr;
  MessageLog* log_ = nullptr;
};
