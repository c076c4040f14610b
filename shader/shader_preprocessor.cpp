/*
 * Implements token reading for ShaderPreprocessor. ReadToken loops: TakeToken supplies the next
 * token from pending macro expansion or from the current source. Directive lines are handed to
 * ProcessDirectiveLine. The end of an included file returns to its includer, and identifiers
 * naming a macro are expanded into pending_ and read again. Tokens are returned only while
 * emitting_ is set, so skipped conditional text is read but dropped. The mode stack from BeginMode
 * and EndMode picks the tokenizer mode for each read, and running out of memory sets fatal_, after
 * which every read fails.
 */
#include "shader/shader_preprocessor.h"
#include "shader/preprocessor_messages.h"

#include <cstring>
#include <new>

#include "include/result_codes.h"

ShaderPreprocessor::~ShaderPreprocessor() = default;

HRESULT ShaderPreprocessor::InitFromText(const char* text, std::uint32_t length,
                                         const ShaderMacro* macros, IncludeHandler* handler) {
  // Null text with length 0 is accepted and reads as an empty source.
  if (text == nullptr && length != 0) return D3DERR_INVALIDCALL;
  try {
    auto root = std::make_unique<SourceFrame>();
    HRESULT result = root->tokenizer.BeginText(text, length, nullptr, 1, &arena_, &log_);
    if (FAILED(result)) return result;
    sources_.push_back(std::move(root));
    handler_ = handler;
    result = DefineInitialMacros(macros);
    // current_ is set only after the root frame is stored, and is still set when
    // DefineInitialMacros fails, so the caller can read from a half-initialised preprocessor.
    current_ = sources_.back().get();
    return result;
  } catch (const std::bad_alloc&) {
    // If BeginText failed or push_back threw, sources_ may be empty and current_ stays null.
    current_ = sources_.empty() ? nullptr : sources_.back().get();
    return E_OUTOFMEMORY;
  }
}

HRESULT ShaderPreprocessor::BeginMode(LexMode mode) {
  try {
    modes_.push_back(mode);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT ShaderPreprocessor::EndMode() {
  // EndMode without a matching BeginMode is refused.
  if (modes_.empty()) return D3DERR_INVALIDCALL;
  TokenRecord token{};
  HRESULT result = S_OK;
  // Reads in the mode being left. The end of an included file comes back as a line end, so this
  // loop runs until the root text ends or reading fails.
  do {
    result = ReadToken(&token);
  } while (SUCCEEDED(result) && token.kind != TokenKind::EndOfFile);
  modes_.pop_back();
  return FAILED(result) ? result : S_OK;
}

void ShaderPreprocessor::SourceName(const char** name, std::uint32_t* line) const {
  *name = current_ != nullptr ? current_->tokenizer.FileName() : nullptr;
  *line = current_ != nullptr ? current_->tokenizer.Line() : 0;
}

void ShaderPreprocessor::SourceText(const char** position, std::uint32_t* bytesLeft) const {
  *position = nullptr;
  *bytesLeft = 0;
  if (sources_.empty()) return;
  // Always the root frame, even while an include is being read, since only the caller's text is in
  // memory.
  const ShaderTokenizer& root = sources_.front()->tokenizer;
  *position = root.Position();
  *bytesLeft = static_cast<std::uint32_t>(root.End() - root.Position());
}

TokenRecord ShaderPreprocessor::PositionToken() const {
  TokenRecord token{};
  token.kind = TokenKind::EndOfFile;
  if (current_ != nullptr) {
    token.fileName = current_->tokenizer.FileName();
    token.line = current_->tokenizer.Line();
    token.text = current_->tokenizer.Position();
  }
  return token;
}

void ShaderPreprocessor::EndActiveExpansions(std::size_t pendingLeft) {
  // An expansion ends only once pending drops below its base. Example: base 2 and five pending
  // tokens; after indices 4, 3 and 2 are taken, size 2 keeps it active while its last token is
  // handled, so that token cannot expand the same macro again. The next take leaves size 1 and
  // ends it.
  while (!active_.empty() && active_.back().base > pendingLeft) {
    active_.back().macro->expanding = false;
    active_.pop_back();
  }
}

bool ShaderPreprocessor::TakeToken(LexMode mode, TokenRecord* out) {
  if (pending_.empty()) {
    // Reading the source again means every expansion has been read.
    for (const ActiveExpansion& expansion : active_) expansion.macro->expanding = false;
    active_.clear();
    expansionTokens_ = 0;
    // Reading from the source restarts the expansion count used for the per-read limit.
    Source().NextToken(mode, out);
    return false;
  }
  *out = pending_.back();
  pending_.pop_back();
  EndActiveExpansions(pending_.size());
  // Expanded tokens carry the location of the source where the expansion is read, not where the
  // macro was defined.
  out->fileName = Source().FileName();
  out->line = Source().Line();
  line_.Continue();
  return true;
}

void ShaderPreprocessor::EndOfSource(TokenRecord* token) {
  // Checked at the end of every source, so each include must close its own conditionals.
  if (!current_->conditionals.empty())
    log_.AddError(token, EndOfFileInConditional, "unexpected end of file");
  // The root's end of file is returned as is, and ReadToken hands it out even when not emitting.
  if (sources_.size() == 1) return;
  // The includer goes on; the end of the included file reads as a line end.
  sources_.pop_back();
  current_ = sources_.back().get();
  token->kind = TokenKind::EndOfLine;
  line_.End();
}

void ShaderPreprocessor::SubstituteSourceMacros(TokenRecord* token) {
  constexpr std::size_t NameLength = 8;
  // Both names are eight bytes and start with '_', so other identifiers skip the comparisons.
  // __FILE__ in the caller's text gives "", since its file name is null.
  if (token->textLength != NameLength || token->value.string[0] != '_') return;
  if (std::strcmp(token->value.string, "__FILE__") == 0) {
    const char* name = Source().FileName();
    token->kind = TokenKind::String;
    token->value.string = name != nullptr ? name : "";
  } else if (std::strcmp(token->value.string, "__LINE__") == 0) {
    token->kind = TokenKind::Integer;
    token->value.integer = Source().Line();
  }
}

HRESULT ShaderPreprocessor::ReadToken(TokenRecord* out) {
  try {
    for (;;) {
      // After a fatal error, no source is read again.
      if (fatal_) {
        *out = PositionToken();
        return E_FAIL;
      }
      TokenRecord token{};
      TakeToken(CurrentMode(), &token);
      // A '#' starts a directive only as the first token of a line; elsewhere it is an operator.
      if (line_.AtStart() && IsOperator(token, "#")) {
        if (ProcessDirectiveLine(out) && !fatal_) return S_OK;
        continue;
      }
      if (token.kind == TokenKind::EndOfFile) {
        EndOfSource(&token);
        *out = token;
        return S_OK;
      }
      if (token.kind == TokenKind::Identifier) {
        MacroDefinition* macro =
            macros_.Find(std::string_view(token.value.string, token.textLength));
        // A macro already being expanded reads as a plain identifier, which stops recursion; after
        // a successful expansion, the loop reads its first pending token.
        if (macro != nullptr && !macro->expanding && ExpandMacro(token, macro)) continue;
        SubstituteSourceMacros(&token);
      }
      if (token.kind == TokenKind::EndOfLine) {
        line_.End();
      } else {
        line_.Continue();
      }
      // Tokens in skipped conditional text are still read, so lines and directives are tracked,
      // but are never returned.
      if (emitting_) {
        *out = token;
        return S_OK;
      }
    }
  } catch (const std::bad_alloc&) {
    log_.AddError(nullptr, 0, "internal error: out of memory");
    fatal_ = true;
    *out = PositionToken();
    return E_OUTOFMEMORY;
  }
}
