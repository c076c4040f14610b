// Directive lines: the name after "#", the conditional stack, #define, #undef,
// #line and #error. Actions run as soon as their part of the line is complete;
// what follows is then checked for the line end.
#include <cstring>
#include <string>

#include "shader/preprocessor_messages.h"
#include "shader/shader_preprocessor.h"
#include "shader/unexpected_token.h"

namespace {

bool IsEnd(const TokenRecord& token) {
  return token.kind == TokenKind::EndOfLine || token.kind == TokenKind::EndOfFile;
}

bool NameIs(const TokenRecord& token, const char* name) {
  return std::strcmp(token.value.string, name) == 0;
}

// Inside a directive "defined" is an operator, not a name.
bool IsDirectiveIdentifier(const TokenRecord& token) {
  return token.kind == TokenKind::Identifier && !NameIs(token, "defined");
}

// #error keeps at most this many characters of its text.
constexpr std::size_t ErrorTextLimit = 255;

}  // namespace

// Runs the directive, then checks its line. If the line is still open and the directive has not
// failed, one more token is read, and anything but a line end fails the directive. The "unexpected
// tokens" message is logged only in an emitting section. Whatever remains is then dropped. The
// caller gets a token only when the section after the line emits: directiveToken_, relabelled as a
// line end.
bool ShaderPreprocessor::ProcessDirectiveLine(TokenRecord* out) {
  line_.BeginDirective();
  // Directives that leave the conditional stack alone keep the current state. The new state takes
  // effect only at the end, so the checks on the line itself still use the state of the section
  // being left.
  nextEmitting_ = emitting_;
  RunDirective();
  if (!line_.AtStart() && !line_.DirectiveFailed()) {
    NextDirectiveToken();
    if (!line_.AtStart()) {
      if (emitting_)
        log_.AddError(&directiveToken_, TokensAfterDirective,
                      "unexpected tokens following preprocessor directive");
      line_.FailDirective();
    }
  }
  if (!line_.AtStart()) DropRestOfLine();
  // A file just included is read next.
  current_ = sources_.back().get();
  emitting_ = nextEmitting_;
  if (!emitting_) return false;
  *out = directiveToken_;
  out->kind = TokenKind::EndOfLine;
  return true;
}

// Once the line end has been read, further calls return without reading. directiveToken_ stays the
// end token, so a parser asking again keeps seeing the end of its input.
void ShaderPreprocessor::NextDirectiveToken() {
  // Past the line end the parser sees only the end of its input.
  if (line_.AtStart()) return;
  TakeToken(CurrentMode() | LexRawStrings, &directiveToken_);
  if (IsEnd(directiveToken_)) line_.End();
}

// Skips the remaining text, discards queued tokens, and then reads the line end itself into
// directiveToken_.
void ShaderPreprocessor::DropRestOfLine() {
  Source().SkipToLineEnd();
  pending_.clear();
  TakeToken(CurrentMode(), &directiveToken_);
  line_.End();
}

// In a skipped section no message is logged, but the directive still fails, so its line is dropped
// quietly.
void ShaderPreprocessor::ReportSyntaxError() {
  if (emitting_) ReportUnexpectedToken(&log_, PreprocessorSyntaxError, directiveToken_);
  line_.FailDirective();
}

bool ShaderPreprocessor::ExpectLineEnd() {
  NextDirectiveToken();
  if (line_.AtStart()) return true;
  ReportSyntaxError();
  return false;
}

void ShaderPreprocessor::RunDirective() {
  NextDirectiveToken();
  // A line of "#" alone, or "# 5", fails here, in emitting and skipped sections alike.
  if (directiveToken_.kind != TokenKind::Identifier) {
    ReportSyntaxError();
    return;
  }
  // Skipped sections never compare against the full list, so an unknown name there is not an
  // error.
  if (!emitting_) {
    RunSkippedDirective(directiveToken_.value.string);
    return;
  }
  const char* name = directiveToken_.value.string;
  if (std::strcmp(name, "define") == 0) return DirectiveDefine();
  if (std::strcmp(name, "undef") == 0) return DirectiveUndef();
  if (std::strcmp(name, "line") == 0) return DirectiveLine();
  if (std::strcmp(name, "include") == 0) return DirectiveInclude();
  if (std::strcmp(name, "error") == 0) return DirectiveError();
  if (std::strcmp(name, "if") == 0) return DirectiveIf();
  if (std::strcmp(name, "ifdef") == 0) return DirectiveIfdef(true);
  if (std::strcmp(name, "ifndef") == 0) return DirectiveIfdef(false);
  if (std::strcmp(name, "elif") == 0) return DirectiveElif(false);
  if (std::strcmp(name, "else") == 0) return DirectiveElse();
  if (std::strcmp(name, "endif") == 0) return DirectiveEndif();
  if (std::strcmp(name, "pragma") == 0) return DirectivePragma();
  // A name not in the list above, for example "#foo", is reported with the name quoted.
  log_.AddError(&directiveToken_, InvalidDirective, "invalid preprocessor command '%s'", name);
  line_.FailDirective();
}

void ShaderPreprocessor::RunSkippedDirective(const char* name) {
  // In a skipped section only the nesting of conditionals matters.
  if (std::strcmp(name, "if") == 0 || std::strcmp(name, "ifdef") == 0 ||
      std::strcmp(name, "ifndef") == 0) {
    // The pushed value is true, but nextEmitting_ is emitting_ && value, so it stays false. The
    // frame records that its enclosing section did not emit, so no branch of it can emit later.
    // The expression is skipped unparsed.
    PushConditional(true);
    Source().SkipToLineEnd();
  } else if (std::strcmp(name, "elif") == 0) {
    // An #elif is evaluated only when its frame's enclosing section emits and no branch was taken
    // yet. Otherwise ApplyElif(true) is used, which yields false through !taken or outer. An empty
    // stack also counts, so that ApplyElif reports the unexpected #elif.
    bool counts = current_->conditionals.empty() ||
                  (current_->conditionals.back().outer && !current_->conditionals.back().taken);
    DirectiveElif(!counts);
  } else if (std::strcmp(name, "else") == 0) {
    DirectiveElse();
  } else if (std::strcmp(name, "endif") == 0) {
    DirectiveEndif();
  } else {
    line_.FailDirective();
  }
}

void ShaderPreprocessor::PushConditional(bool value) {
  // The frame keeps the branch's value and the emitting state around it; #endif restores that
  // state.
  current_->conditionals.push_back({value, emitting_, false});
  nextEmitting_ = emitting_ && value;
}

void ShaderPreprocessor::DirectiveIf() {
  std::uint32_t value = 0;
  // Any nonzero unsigned result is true; for example "0 - 1" gives 4294967295.
  if (EvaluateExpression(&value)) PushConditional(value != 0);
}

void ShaderPreprocessor::DirectiveIfdef(bool wanted) {
  NextDirectiveToken();
  if (!IsDirectiveIdentifier(directiveToken_)) return ReportSyntaxError();
  bool defined = macros_.Find(directiveToken_.value.string) != nullptr;
  // For "#ifndef X" with X undefined, defined is false and wanted is false, so the branch is
  // taken.
  PushConditional(defined == wanted);
  ExpectLineEnd();
}

void ShaderPreprocessor::ApplyElif(bool value) {
  std::vector<ConditionalFrame>& frames = current_->conditionals;
  if (frames.empty()) {
    log_.AddError(&directiveToken_, UnexpectedElif, "unexpected #elif");
    line_.FailDirective();
  } else if (frames.back().elseSeen) {
    log_.AddError(&directiveToken_, ElifAfterElse, "unexpected #elif following #else");
    line_.FailDirective();
  } else {
    ConditionalFrame& frame = frames.back();
    // With "#if 1 ... #elif 1" the branch is not taken because taken is already set. With "#if 0
    // ... #elif 1" it is taken, and taken is then set so a later #elif or #else is skipped.
    nextEmitting_ = value && !frame.taken && frame.outer;
    if (value) frame.taken = true;
  }
}

void ShaderPreprocessor::DirectiveElif(bool skipped) {
  if (skipped) {
    ApplyElif(true);
    Source().SkipToLineEnd();
    return;
  }
  // The value is computed even when an earlier branch was taken. An #elif
  // whose line fails chooses nothing: its section is skipped.
  std::uint32_t value = 0;
  if (EvaluateExpression(&value)) {
    ApplyElif(value != 0);
  } else if (!current_->conditionals.empty() && !current_->conditionals.back().elseSeen) {
    nextEmitting_ = false;
  }
}

void ShaderPreprocessor::DirectiveElse() {
  std::vector<ConditionalFrame>& frames = current_->conditionals;
  if (frames.empty()) {
    log_.AddError(&directiveToken_, UnexpectedElse, "unexpected #else");
    line_.FailDirective();
  } else if (frames.back().elseSeen) {
    log_.AddError(&directiveToken_, ElseAfterElse, "unexpected #else following #else");
    line_.FailDirective();
  } else {
    ConditionalFrame& frame = frames.back();
    // An #else emits only when nothing before it was taken. Setting taken and elseSeen makes any
    // later #elif or #else in this frame an error.
    nextEmitting_ = !frame.taken && frame.outer;
    frame.taken = true;
    frame.elseSeen = true;
  }
  ExpectLineEnd();
}

void ShaderPreprocessor::DirectiveEndif() {
  std::vector<ConditionalFrame>& frames = current_->conditionals;
  if (frames.empty()) {
    log_.AddError(&directiveToken_, UnexpectedEndif, "unexpected #endif");
    line_.FailDirective();
  } else {
    nextEmitting_ = frames.back().outer;
    frames.pop_back();
  }
  ExpectLineEnd();
}

void ShaderPreprocessor::DirectiveDefine() {
  NextDirectiveToken();
  if (!IsDirectiveIdentifier(directiveToken_)) return ReportSyntaxError();
  // Only an out-of-memory result is reported here.
  if (DefineMacro(directiveToken_.value.string, true) == E_OUTOFMEMORY) {
    log_.AddError(&directiveToken_, 0, "internal error: out of memory");
    line_.FailDirective();
  }
}

void ShaderPreprocessor::DirectiveUndef() {
  NextDirectiveToken();
  if (!IsDirectiveIdentifier(directiveToken_)) return ReportSyntaxError();
  macros_.Remove(directiveToken_.value.string);
  ExpectLineEnd();
}

void ShaderPreprocessor::DirectiveLine() {
  NextDirectiveToken();
  if (!IsIntegerToken(directiveToken_)) return ReportSyntaxError();
  std::uint32_t line = directiveToken_.value.integer;
  const char* name = nullptr;
  NextDirectiveToken();
  if (directiveToken_.kind == TokenKind::String) {
    name = directiveToken_.value.string;
    NextDirectiveToken();
  }
  if (!IsEnd(directiveToken_)) return ReportSyntaxError();
  // The line end still to come counts the line itself.
  if (directiveToken_.kind != TokenKind::EndOfLine) --line;
  Source().SetLine(line);
  if (name != nullptr) Source().SetFileName(name);
}

void ShaderPreprocessor::DirectiveError() {
  // A copy is taken because the position of the word "error" is needed after the source has moved
  // past the line. The text starts right after that word.
  TokenRecord at = directiveToken_;
  const char* from = at.text + at.textLength;
  Source().SkipToLineEnd();
  const char* to = Source().Position();
  while (from < to && (*from == ' ' || *from == '\t')) ++from;
  std::string text;
  for (const char* p = from; p < to && text.size() < ErrorTextLimit; ++p) {
    // A backslash before a line end (LF or CRLF) joins lines: "a\" then a new line then "b" yields
    // "ab". Other CRs are dropped, and at most ErrorTextLimit characters are kept.
    if (*p == '\\' && p + 1 < to && p[1] == '\n') {
      ++p;
    } else if (*p == '\\' && p + 2 < to && p[1] == '\r' && p[2] == '\n') {
      p += 2;
    } else if (*p != '\r') {
      text.push_back(*p);
    }
  }
  log_.AddError(&at, 0, "error: %s", text.c_str());
  // A failed directive skips the trailing-token check. ProcessDirectiveLine's DropRestOfLine then
  // reads the line end, and fatal_ records that #error was met.
  line_.FailDirective();
  fatal_ = true;
}
