// Macro definitions and their expansion: the predefined and caller macros,
// #define bodies, object-like and function-like expansion with stringizing
// (#x), charizing (#@x) and pasting (a##b). Expansion results are pushed on
// the pending tokens and rescanned; a macro does not expand inside its own
// expansion, and the work one assembly may spend on expansions is bounded.
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shader/preprocessor_messages.h"
#include "shader/shader_preprocessor.h"
#include "shader/unexpected_token.h"

namespace {

// Expansions (copies of bodies and arguments) may produce this many tokens for
// one macro use in the text, this many in all, and this much built text in
// all; hostile macros that double at each step reach a limit in milliseconds.
constexpr std::size_t ExpansionTokenLimit = std::size_t{1} << 17;
constexpr std::size_t TotalExpansionTokenLimit = std::size_t{1} << 22;
constexpr std::size_t BuiltTextLimit = std::size_t{64} << 20;

// The value both version macros carry.
constexpr std::uint32_t AssemblerVersion = 0x900;

// A line end or a file end stops a #define body, and a built text that yields one of these holds
// no token.
bool IsEnd(const TokenRecord& token) {
  return token.kind == TokenKind::EndOfLine || token.kind == TokenKind::EndOfFile;
}

// Brackets of any kind nest arguments, so a comma inside (), [] or {} does not split them. The
// kinds are not matched against each other: ( may be closed by ].
bool OpensGroup(const TokenRecord& token) {
  return IsOperator(token, "(") || IsOperator(token, "[") || IsOperator(token, "{");
}

bool ClosesGroup(const TokenRecord& token) {
  return IsOperator(token, ")") || IsOperator(token, "]") || IsOperator(token, "}");
}

// A token without source text, such as the version integer, quotes as nothing.
std::string_view TokenText(const TokenRecord& token) {
  return token.text != nullptr ? std::string_view(token.text, token.textLength)
                               : std::string_view();
}

// Appends one token's source text to a quoted text: double quotes get a
// backslash, and so do backslashes inside string literals.
void AppendQuoted(std::string_view text, bool* inString, bool* escaped, std::string* out) {
  // String state is tracked across tokens. A double quote that no backslash escapes toggles
  // inString, and a backslash inside a string toggles escaped. For example, the token "x" becomes
  // \"x\" in the quoted text, and a backslash inside it is doubled.
  for (char c : text) {
    if (c == '"') {
      out->append("\\\"");
      if (!*escaped) *inString = !*inString;
      *escaped = false;
    } else if (c == '\\' && *inString) {
      out->append("\\\\");
      *escaped = !*escaped;
    } else {
      out->push_back(c);
      *escaped = false;
    }
  }
}

// Maps each body identifier to a parameter index, so that Substitute can replace it without a name
// lookup. emplace keeps the first index when parameter names repeat.
void IndexParameters(MacroDefinition* macro) {
  std::unordered_map<std::string_view, int> index;
  for (std::size_t i = 0; i < macro->parameters.size(); ++i) {
    index.emplace(macro->parameters[i].value.string, static_cast<int>(i));
  }
  macro->bodyParameter.assign(macro->body.size(), -1);
  for (std::size_t i = 0; i < macro->body.size(); ++i) {
    if (macro->body[i].kind != TokenKind::Identifier) continue;
    auto found = index.find(macro->body[i].value.string);
    if (found != index.end()) macro->bodyParameter[i] = found->second;
  }
}

}  // namespace

// The two presence macros are entered with empty bodies, and the two version macros with a single
// integer token that has no source text.
HRESULT ShaderPreprocessor::DefineInitialMacros(const ShaderMacro* macros) {
  TokenRecord version{};
  version.kind = TokenKind::Integer;
  version.value.integer = AssemblerVersion;
  for (const char* name : {"DIRECT3D", "LUMAGRID_ASM"}) macros_.Enter({name, {}, {}, {}});
  for (const char* name : {"DIRECT3D_VERSION", "LUMAGRID_ASM_VERSION"}) {
    macros_.Enter({name, {}, {version}, {}});
  }
  // Caller macros end at the first entry with a null name. Each definition is tokenized as its own
  // source and read by DefineMacro with fromDirective false, so it is never function-like, even
  // when it starts with '('.
  for (; macros != nullptr && macros->name != nullptr; ++macros) {
    SourceFrame definition;
    HRESULT result = definition.tokenizer.BeginText(macros->definition, ZeroTerminated, nullptr, 0,
                                                    &arena_, &log_);
    const char* name = arena_.Copy(macros->name, std::strlen(macros->name));
    if (name == nullptr) result = E_OUTOFMEMORY;
    if (SUCCEEDED(result)) {
      // current_ points at the stack-local frame only for the DefineMacro call, and it is set back
      // to the innermost open source before that frame goes out of scope.
      current_ = &definition;
      result = DefineMacro(name, false);
      current_ = sources_.back().get();
    }
    if (FAILED(result)) return result;
  }
  return S_OK;
}

HRESULT ShaderPreprocessor::DefineMacro(const char* name, bool fromDirective) {
  MacroDefinition macro;
  macro.name = name;
  // Only "(" right after the name, without white space, starts parameters.
  bool functionLike =
      fromDirective && pending_.empty() && !Source().AtEnd() && *Source().Position() == '(';
  // A bad parameter list has already been reported and the directive dropped; S_OK lets
  // preprocessing go on.
  if (functionLike && !ReadMacroParameters(&macro)) return S_OK;
  TokenRecord token{};
  // The body is every token up to the end of the line; an empty body is allowed and expands to
  // nothing.
  for (TakeToken(CurrentMode(), &token); !IsEnd(token); TakeToken(CurrentMode(), &token)) {
    macro.body.push_back(token);
  }
  directiveToken_ = token;
  line_.End();
  // Only function-like macros get bodyParameter, and Substitute, which indexes it, is only reached
  // for them.
  if (macro.FunctionLike()) IndexParameters(&macro);
  // A definition that reuses a name replaces the earlier one without a message.
  macros_.Enter(std::move(macro));
  return S_OK;
}

// Accepts only a list of the form name, comma, name, closed by ')'. An empty list '()' fails at
// its first token. A duplicate name is reported but still added.
bool ShaderPreprocessor::ReadMacroParameters(MacroDefinition* macro) {
  TokenRecord token{};
  TakeToken(CurrentMode(), &token);  // the "("
  std::unordered_map<std::string_view, int> seen;
  for (;;) {
    TakeToken(CurrentMode(), &token);
    if (token.kind != TokenKind::Identifier) break;
    if (!seen.emplace(token.value.string, 0).second) {
      log_.AddError(&token, DuplicateMacroParameter, "duplicate macro parameter '%s'",
                    token.value.string);
    }
    macro->parameters.push_back(token);
    TakeToken(CurrentMode(), &token);
    if (IsOperator(token, ")")) return true;
    if (!IsOperator(token, ",")) break;
  }
  ReportUnexpectedToken(&log_, PreprocessorSyntaxError, token);
  line_.FailDirective();
  directiveToken_ = token;
  // When the bad token has already ended the line, the line is closed here, as DefineMacro does
  // after a body.
  if (IsEnd(token)) line_.End();
  return false;
}

// Each expansion's tokens are charged before they are pushed, and ReadBuiltToken adds the built
// bytes itself. Once any limit is passed, fatal_ stays set and the error is logged only the first
// time.
bool ShaderPreprocessor::ChargeExpansion(std::size_t tokens, const TokenRecord& at) {
  expansionTokens_ += tokens;
  totalExpansionTokens_ += tokens;
  if (expansionTokens_ <= ExpansionTokenLimit &&
      totalExpansionTokens_ <= TotalExpansionTokenLimit && builtTextBytes_ <= BuiltTextLimit) {
    return true;
  }
  if (!fatal_) {
    log_.AddError(&at, 0,
                  "macro expansion too large: more than %zu tokens from one use, %zu in all, or "
                  "%zu bytes of built text",
                  ExpansionTokenLimit, TotalExpansionTokenLimit, BuiltTextLimit);
  }
  fatal_ = true;
  return false;
}

void ShaderPreprocessor::PushPending(MacroDefinition* macro,
                                     const std::vector<TokenRecord>& tokens) {
  // An empty expansion records no active entry and sets no expanding mark.
  if (tokens.empty()) return;
  EndActiveExpansions(pending_.size());
  // The active entry records the pending size beneath this expansion's tokens. The expanding mark
  // keeps the macro from expanding inside its own replacement.
  active_.push_back({macro, pending_.size()});
  macro->expanding = true;
  // pending_ is read from its back, so pushing the tokens in reverse makes the first body token
  // the next one taken.
  pending_.insert(pending_.end(), tokens.rbegin(), tokens.rend());
}

bool ShaderPreprocessor::ExpandMacro(const TokenRecord& identifier, MacroDefinition* macro) {
  if (!macro->FunctionLike()) {
    if (ChargeExpansion(macro->body.size(), identifier)) PushPending(macro, macro->body);
    return true;
  }
  // A function-like name without a following '(' is not a call; false is returned without
  // consuming anything.
  if (!OpensCall()) return false;
  std::vector<std::vector<TokenRecord>> arguments;
  // fatal_ is returned, so a hit limit gives true and an end of file inside the call gives false,
  // unless a limit was hit earlier.
  if (!CollectArguments(identifier, &arguments)) return fatal_;
  bool matches = arguments.size() == macro->parameters.size();
  // An empty argument counts as missing. For two parameters, m(a,) is reported as too few
  // arguments, and so is m() for one parameter.
  for (const std::vector<TokenRecord>& argument : arguments) matches = matches && !argument.empty();
  if (!matches) {
    log_.AddError(&identifier, TooFewMacroArguments, "not enough actual parameters for macro '%s'",
                  macro->name);
    return false;
  }
  // Parameters and quoting are substituted first, then ## pastes the substituted neighbours, and
  // only the final length is charged.
  std::vector<TokenRecord> replacement = Substitute(*macro, arguments);
  Paste(&replacement);
  if (ChargeExpansion(replacement.size(), identifier)) PushPending(macro, replacement);
  return true;
}

bool ShaderPreprocessor::OpensCall() {
  if (!pending_.empty()) {
    // Inside an expansion, the '(' must be the very next pending token.
    if (!IsOperator(pending_.back(), "(")) return false;
    pending_.pop_back();
    EndActiveExpansions(pending_.size());
    return true;
  }
  // In the source the "(" must follow the name without white space.
  if (Source().AtEnd() || *Source().Position() != '(') return false;
  // The '(' is read straight from the source tokenizer rather than through TakeToken.
  TokenRecord parenthesis{};
  Source().NextToken(CurrentMode(), &parenthesis);
  return true;
}

bool ShaderPreprocessor::CollectArguments(const TokenRecord& identifier,
                                          std::vector<std::vector<TokenRecord>>* arguments) {
  std::vector<TokenRecord> argument;
  // depth starts at 1 for the call's own '(', and only commas and ')' at that depth split or end
  // the arguments. For example, m(f(a,b),c) gives two arguments: f(a,b) and c.
  int depth = 1;
  for (;;) {
    TokenRecord token{};
    TakeToken(CurrentMode(), &token);
    if (token.kind == TokenKind::EndOfFile) {
      log_.AddError(&identifier, EndOfFileInMacroExpansion,
                    "unexpected end of file in macro expansion");
      return false;
    }
    // Every argument token is charged, so a call with an endless argument list also stops at the
    // limits.
    if (!ChargeExpansion(1, identifier)) return false;
    if (depth == 1 && (IsOperator(token, ",") || IsOperator(token, ")"))) {
      arguments->push_back(std::move(argument));
      argument.clear();
      if (IsOperator(token, ")")) return true;
      continue;
    }
    if (OpensGroup(token)) ++depth;
    if (ClosesGroup(token)) --depth;
    argument.push_back(token);
  }
}

std::vector<TokenRecord> ShaderPreprocessor::Substitute(
    const MacroDefinition& macro, const std::vector<std::vector<TokenRecord>>& arguments) {
  std::vector<TokenRecord> out;
  char quote = 0;  // '"' or '\'' while the next body token is to be quoted
  TokenRecord marker{};
  for (std::size_t i = 0; i < macro.body.size(); ++i) {
    const TokenRecord& token = macro.body[i];
    // # or #@ quotes the next body token after substitution, using '"' for # and '\'' for #@. A #
    // that directly follows another # is quoted itself.
    if (quote == 0 && (IsOperator(token, "#") || IsOperator(token, "#@"))) {
      quote = token.value.op[1] == '@' ? '\'' : '"';
      marker = token;
      continue;
    }
    std::size_t runStart = out.size();
    int parameter = macro.bodyParameter[i];
    if (parameter >= 0) {
      const std::vector<TokenRecord>& argument = arguments[static_cast<std::size_t>(parameter)];
      out.insert(out.end(), argument.begin(), argument.end());
    } else {
      out.push_back(token);
    }
    if (quote == 0) continue;
    TokenRecord quoted{};
    // If the built text yields no token or a limit is passed, the unquoted tokens stay in place.
    // For example, #x with the argument a + b becomes "a + b".
    if (Quote(&out[runStart], out.size() - runStart, quote, marker, &quoted)) {
      out.resize(runStart);
      out.push_back(quoted);
    }
    quote = 0;
  }
  return out;
}

bool ShaderPreprocessor::Quote(const TokenRecord* run, std::size_t count, char quote,
                               const TokenRecord& at, TokenRecord* out) {
  std::string text(1, quote);
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view piece = TokenText(run[i]);
    if (i > 0) {
      std::string_view previous = TokenText(run[i - 1]);
      // Tokens whose texts are not adjacent in memory get one space between them, so a+b stays a+b
      // and a + b keeps its spaces.
      if (previous.data() + previous.size() != piece.data()) text.push_back(' ');
    }
    AppendQuoted(piece, &inString, &escaped, &text);
  }
  text.push_back(quote);
  return ReadBuiltToken(text.data(), text.size(), at, out);
}

void ShaderPreprocessor::Paste(std::vector<TokenRecord>* tokens) {
  std::vector<TokenRecord>& list = *tokens;
  std::size_t write = 0;
  std::size_t read = 0;
  std::string joined;
  while (read < list.size()) {
    // Only a token, ##, token triple is pasted. For example, x ## 1 becomes x1. In a chain
    // a##b##c, a and b are joined, and then ## and c are copied unchanged.
    if (read + 2 >= list.size() || !IsOperator(list[read + 1], "##")) {
      list[write++] = list[read++];
      continue;
    }
    joined.assign(TokenText(list[read]));
    joined.append(TokenText(list[read + 2]));
    TokenRecord pasted{};
    // Text that holds no token (a comment, nothing at all) leaves nothing.
    if (ReadBuiltToken(joined.data(), joined.size(), list[read], &pasted)) list[write++] = pasted;
    read += 3;
  }
  list.resize(write);
}

bool ShaderPreprocessor::ReadBuiltToken(const char* text, std::size_t length, const TokenRecord& at,
                                        TokenRecord* out) {
  // Built bytes are counted before the check, so an oversized build is refused. ChargeExpansion(0)
  // only tests the limits.
  builtTextBytes_ += length;
  if (!ChargeExpansion(0, at)) return false;
  char* copy = arena_.Copy(text, length);
  if (copy == nullptr) return false;
  ShaderTokenizer tokenizer;
  // The new tokenizer takes the file and line of the token where the text was built, so messages
  // point at the macro use.
  tokenizer.BeginText(copy, static_cast<std::uint32_t>(length), at.fileName, at.line, &arena_,
                      &log_);
  tokenizer.NextToken(CurrentMode(), out);
  // Returns false when the text holds no token; earlier returns cover a passed limit and a failed
  // arena copy.
  return !IsEnd(*out);
}
