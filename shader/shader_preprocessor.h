// ShaderPreprocessor: sits between the tokenizer and the assembly grammar. It
// owns the stack of sources (the caller's text and what it includes), runs the
// directives (#define, #include, #if ..., #line, #error, #pragma), expands
// macros, and owns the MessageLog and text arena of the whole assembly.
//   ShaderPreprocessor preprocessor;
//   preprocessor.InitFromText(text, length, macros, handler);
//   preprocessor.BeginMode(LexAssembly);
//   TokenRecord token;
//   while (SUCCEEDED(preprocessor.ReadToken(&token)) && token.kind != TokenKind::EndOfFile) ...
//   preprocessor.EndMode();  // runs the directives left in the text
//   preprocessor.Log().BuildMessageBuffer(&messages);
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "include/assemble_from_text.h"
#include "include/include_handler.h"
#include "shader/macro_table.h"
#include "shader/message_log.h"
#include "shader/preprocessor_line.h"
#include "shader/source_frame.h"
#include "shader/text_arena.h"
#include "shader/token_record.h"

// Values of the matrix packing pragma.
constexpr std::uint32_t MatrixPackingDefault = 0;
constexpr std::uint32_t MatrixPackingRowMajor = 1024;
constexpr std::uint32_t MatrixPackingColumnMajor = 2048;

class ShaderPreprocessor {
 public:
  ShaderPreprocessor() = default;
  ShaderPreprocessor(const ShaderPreprocessor&) = delete;
  ShaderPreprocessor& operator=(const ShaderPreprocessor&) = delete;
  ~ShaderPreprocessor();

  // length 0xFFFFFFFF: the text is zero-terminated. D3DERR_INVALIDCALL for null
  // text with a length other than 0.
  HRESULT InitFromText(const char* text, std::uint32_t length, const ShaderMacro* macros,
                       IncludeHandler* handler);
  HRESULT BeginMode(LexMode mode);
  // Reads and drops the rest of the text, then leaves the innermost mode.
  HRESULT EndMode();
  // The next token after directives, conditionals and macro expansion. E_FAIL
  // (with an end-of-file token) once preprocessing stopped for good.
  HRESULT ReadToken(TokenRecord* out);

  // Display name (null for the caller's text) and line of the current source.
  void SourceName(const char** name, std::uint32_t* line) const;
  // The caller's text from the current read position, and its bytes left.
  void SourceText(const char** position, std::uint32_t* bytesLeft) const;

  MessageLog& Log() { return log_; }
  std::uint32_t MatrixPacking() const { return matrixPacking_; }

 private:
  struct ActiveExpansion {
    MacroDefinition* macro;
    std::size_t base;  // pending tokens at or above this index belong to it
  };

  // Reading.
  bool TakeToken(LexMode mode, TokenRecord* out);
  void EndActiveExpansions(std::size_t pendingLeft);
  void EndOfSource(TokenRecord* token);
  void SubstituteSourceMacros(TokenRecord* token);
  LexMode CurrentMode() const { return modes_.empty() ? LexDefault : modes_.back(); }
  ShaderTokenizer& Source() { return current_->tokenizer; }
  TokenRecord PositionToken() const;

  // Directive lines.
  bool ProcessDirectiveLine(TokenRecord* out);
  void NextDirectiveToken();
  bool DirectiveLineEnded() const { return line_.AtStart(); }
  void RunDirective();
  void RunSkippedDirective(const char* name);
  bool ExpectLineEnd();
  void ReportSyntaxError();
  void DropRestOfLine();
  void PushConditional(bool value);
  void ApplyElif(bool value);
  void DirectiveIf();
  void DirectiveIfdef(bool wanted);
  void DirectiveElif(bool skipped);
  void DirectiveElse();
  void DirectiveEndif();
  void DirectiveDefine();
  void DirectiveUndef();
  void DirectiveLine();
  void DirectiveError();

  // Includes.
  void DirectiveInclude();
  HRESULT OpenIncludeFromHandler(const TokenRecord& name, SourceFrame* frame);
  HRESULT OpenIncludeFromFile(const TokenRecord& name, SourceFrame* frame);
  HRESULT ResolveIncludePath(const char* name, char* path);
  // Counts an include's text against the assembly's limit; false after
  // reporting the limit.
  bool ChargeIncludedText(const TokenRecord& name, std::uint64_t bytes);

  // Pragmas.
  void NextPragmaToken(TokenRecord* token);
  void DirectivePragma();
  void PragmaPackMatrix();
  void PragmaWarning();
  bool ReadWarningGroup(TokenRecord* token, std::vector<std::uint32_t>* numbers,
                        std::vector<std::uint32_t>* specifiers);

  // #if expressions.
  bool EvaluateExpression(std::uint32_t* value);
  std::uint32_t ParseConditional();
  std::uint32_t ParseBinary(int level);
  std::uint32_t ParseUnary();
  std::uint32_t ParsePrimary();
  std::uint32_t ParseDefined();
  std::uint32_t MacroValue(const TokenRecord& name);
  bool EnterNesting();
  void ExpressionSyntaxError();

  // Macros.
  HRESULT DefineInitialMacros(const ShaderMacro* macros);
  HRESULT DefineMacro(const char* name, bool fromDirective);
  bool ReadMacroParameters(MacroDefinition* macro);
  bool ExpandMacro(const TokenRecord& identifier, MacroDefinition* macro);
  bool OpensCall();
  bool CollectArguments(const TokenRecord& identifier,
                        std::vector<std::vector<TokenRecord>>* arguments);
  std::vector<TokenRecord> Substitute(const MacroDefinition& macro,
                                      const std::vector<std::vector<TokenRecord>>& arguments);
  bool Quote(const TokenRecord* run, std::size_t count, char quote, const TokenRecord& at,
             TokenRecord* out);
  void Paste(std::vector<TokenRecord>* tokens);
  bool ReadBuiltToken(const char* text, std::size_t length, const TokenRecord& at,
                      TokenRecord* out);
  bool ChargeExpansion(std::size_t tokens, const TokenRecord& at);
  void PushPending(MacroDefinition* macro, const std::vector<TokenRecord>& tokens);

  TextArena arena_;
  MessageLog log_;
  std::uint32_t matrixPacking_ = MatrixPackingDefault;
  PreprocessorLine line_;
  bool fatal_ = false;
  bool emitting_ = true;
  bool nextEmitting_ = true;
  // Pending tokens from macro expansion, next token last.
  std::vector<TokenRecord> pending_;
  std::vector<ActiveExpansion> active_;
  std::vector<LexMode> modes_;
  MacroTable macros_;
  std::vector<std::unique_ptr<SourceFrame>> sources_;  // innermost last
  SourceFrame* current_ = nullptr;
  IncludeHandler* handler_ = nullptr;
  TokenRecord directiveToken_{};     // the token last read while a directive runs
  int nesting_ = 0;                  // of the #if expression being parsed
  bool parseStopped_ = false;        // the expression had a syntax error
  std::size_t expansionTokens_ = 0;  // since the source was last read
  std::size_t totalExpansionTokens_ = 0;
  std::size_t builtTextBytes_ = 0;
  std::size_t includeCount_ = 0;  // #includes opened or tried, in all
  std::uint64_t includedBytes_ = 0;
};
