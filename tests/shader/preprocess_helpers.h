// Runs the preprocessor over a text and renders what comes out compactly:
// tokens separated by spaces (strings in quotes, end of line as "|") and the
// message buffer.
#pragma once

#include <cstdio>
#include <string>

#include "shader/shader_preprocessor.h"

struct Preprocessed {
  std::string tokens;
  std::string messages;
  HRESULT result = S_OK;
};

inline std::string RenderToken(const TokenRecord& token) {
  char text[64];
  switch (token.kind) {
    case TokenKind::Version:
      std::snprintf(text, sizeof text, "v%08X", token.value.version);
      return text;
    case TokenKind::Operator:
      return token.value.op;
    case TokenKind::Integer:
    case TokenKind::IntegerLong:
    case TokenKind::IntegerUnsigned:
      return std::to_string(token.value.integer);
    case TokenKind::Float:
    case TokenKind::FloatHalf:
    case TokenKind::FloatSingle:
      std::snprintf(text, sizeof text, "%g", token.value.number);
      return text;
    case TokenKind::Identifier:
      return token.value.string;
    case TokenKind::String:
      return std::string("\"") + token.value.string + "\"";
    case TokenKind::EndOfLine:
      return "|";
    default:
      return "?";
  }
}

inline std::string MessageText(const MessageLog& log) {
  ResultBuffer* buffer = nullptr;
  if (FAILED(log.BuildMessageBuffer(&buffer)) || buffer == nullptr) return "";
  std::string text(static_cast<const char*>(buffer->GetData()));
  buffer->Release();
  return text;
}

// Reads to the end of the text as the assembler does (in the given mode),
// then drains the rest with EndMode. keepLineEnds renders end-of-line tokens.
inline Preprocessed Preprocess(const std::string& text, const ShaderMacro* macros = nullptr,
                               IncludeHandler* handler = nullptr, bool keepLineEnds = false,
                               ShaderPreprocessor* used = nullptr, LexMode mode = LexAssembly) {
  ShaderPreprocessor own;
  ShaderPreprocessor& preprocessor = used != nullptr ? *used : own;
  Preprocessed out;
  out.result = preprocessor.InitFromText(text.data(), static_cast<std::uint32_t>(text.size()),
                                         macros, handler);
  if (SUCCEEDED(out.result)) out.result = preprocessor.BeginMode(mode);
  TokenRecord token{};
  while (SUCCEEDED(out.result)) {
    out.result = preprocessor.ReadToken(&token);
    if (FAILED(out.result) || token.kind == TokenKind::EndOfFile) break;
    if (token.kind == TokenKind::EndOfLine && !keepLineEnds) continue;
    if (!out.tokens.empty()) out.tokens += ' ';
    out.tokens += RenderToken(token);
  }
  if (SUCCEEDED(out.result)) out.result = preprocessor.EndMode();
  out.messages = MessageText(preprocessor.Log());
  return out;
}
