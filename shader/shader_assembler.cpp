/*
 * Turns the preprocessor's token stream into a shader token stream. RunAssembly checks the flags,
 * records the caller's text for debug information, enters assembly lexing mode and calls Assemble.
 * Assemble reads the version line, appends the version token, starts validation and hands the
 * statements to ParseStatements. FinishStream then adds debug information, the end token and final
 * validation before copying the tokens out. NextTerminal is the grammar's lexer hook: it maps each
 * token to a terminal and classifies identifiers by the version column that AcceptVersion sets.
 * ReportError and ReportWarning format into the preprocessor's log, and an error also sets
 * errorFlag, which fails the assembly.
 */
#include "shader/shader_assembler.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "d3d/d3d9_shader_tokens.h"
#include "include/result_codes.h"
#include "shader/assembly_grammar.h"
#include "shader/assembly_terminal.h"
#include "shader/debug_info.h"
#include "shader/shader_preprocessor.h"
#include "shader/target_table.h"
#include "shader/validator_bridge.h"

namespace {

constexpr std::uint32_t VersionExpected = 2001;
constexpr std::uint32_t UnknownVersion = 2002;
constexpr std::uint32_t VersionReplaced = 2015;
// Version tokens that AcceptVersion accepts only with a warning, adding one to reach the version
// its message names.
constexpr std::uint32_t Vs10 = 0xFFFE0100;
constexpr std::uint32_t Ps10 = 0xFFFF0100;
constexpr std::uint32_t EndToken = D3DPS_END();
// Room for one message; the log cuts what does not fit.
constexpr std::size_t MessageBufferSize = 4096;

// The three keywords are checked first in every state. Until AcceptVersion sets a column, every
// other word is a plain identifier; after that, ClassifyMnemonic decides by the version column and
// writes its outputs into classified and pendingMnemonicError.
int IdentifierTerminal(ShaderAssembler& assembler, const char* word) {
  if (std::strcmp(word, "entrypoint") == 0) return TerminalEntryPoint;
  if (std::strcmp(word, "true") == 0) return TerminalTrue;
  if (std::strcmp(word, "false") == 0) return TerminalFalse;
  if (assembler.column == NoVersionColumn) return TerminalIdentifier;
  return ClassifyMnemonic(word, assembler.column, &assembler.classified,
                          &assembler.pendingMnemonicError);
}

// The version line: a version token, or an identifier naming one. 0 when the
// first token is neither.
std::uint32_t ReadVersionToken(ShaderAssembler& assembler) {
  // The version line goes through NextTerminal too, so line ends before it are skipped and a
  // failed read comes back as an end-of-file token, giving 0 here.
  NextTerminal(assembler);
  const TokenRecord& token = assembler.current;
  if (token.kind == TokenKind::Version) return token.value.version;
  DWORD version = 0;
  if (token.kind == TokenKind::Identifier &&
      SUCCEEDED(LookUpTarget(token.value.string, TargetForAssembly, &version))) {
    return version;
  }
  return 0;
}

// Reads and checks the version line and sets the version column.
HRESULT AcceptVersion(ShaderAssembler& assembler, std::uint32_t* version) {
  *version = ReadVersionToken(assembler);
  const TokenRecord* at = &assembler.current;
  if (*version == 0) {
    ReportError(assembler, at, VersionExpected, "shader version expected");
    return ResultBadSource;
  }
  // Only these two versions are remapped; the warning does not set errorFlag, so assembly goes on
  // with the raised version.
  if (*version == Vs10 || *version == Ps10) {
    ReportWarning(assembler, at, VersionReplaced,
                  *version == Vs10 ? "vs_1_0 is no longer supported; using vs_1_1"
                                   : "ps_1_0 is no longer supported; using ps_1_1");
    *version += 1;
  }
  // The column must be set before any statement is read, since IdentifierTerminal classifies
  // mnemonics by it.
  assembler.column = VersionColumnOf(*version);
  if (assembler.column == NoVersionColumn) {
    ReportError(assembler, at, UnknownVersion, "unrecognized shader version");
    return ResultBadSource;
  }
  return S_OK;
}

// Source text from memory ends where reading stopped.
void CutSourceText(ShaderAssembler& assembler) {
  // Only text given from memory is cut; RunAssembly sets sourceText only when the root source has
  // no file name. A position outside the text leaves the length whole.
  if (assembler.sourceText == nullptr) return;
  const char* position = nullptr;
  std::uint32_t left = 0;
  assembler.preprocessor->SourceText(&position, &left);
  if (position >= assembler.sourceText &&
      position < assembler.sourceText + assembler.sourceLength) {
    assembler.sourceLength = static_cast<std::uint32_t>(position - assembler.sourceText);
  }
}

HRESULT FinishStream(ShaderAssembler& assembler, ResultBuffer** tokensOut) {
  CutSourceText(assembler);
  HRESULT hr = S_OK;
  // Debug information goes in before the end token and reads the source text cut just above.
  if ((assembler.flags & AssembleDebugInfo) != 0) hr = InsertDebugInfo(assembler);
  if (SUCCEEDED(hr)) hr = assembler.tokens.AppendToken(EndToken);
  if (SUCCEEDED(hr)) hr = ValidateNewTokens(assembler, assembler.current);
  if (SUCCEEDED(hr)) hr = EndValidation(assembler);
  if (FAILED(hr)) return hr;
  // Each stage can succeed while errors were logged; any logged error still fails the assembly,
  // and tokensOut stays null.
  if (assembler.log->ErrorCount() != 0) return ResultBadSource;
  return assembler.tokens.CopyTokensOut(tokensOut);
}

// Everything between the version line and the finished stream.
HRESULT Assemble(ShaderAssembler& assembler, ResultBuffer** tokensOut) {
  std::uint32_t version = 0;
  HRESULT hr = AcceptVersion(assembler, &version);
  if (SUCCEEDED(hr)) hr = StartValidation(assembler);
  // The version is the stream's first token and is validated on its own before any statement is
  // parsed.
  if (SUCCEEDED(hr)) hr = assembler.tokens.AppendToken(version);
  if (SUCCEEDED(hr)) hr = ValidateNewTokens(assembler, assembler.current);
  if (FAILED(hr)) return hr;
  if (assembler.errorFlag) return ResultBadSource;
  // A failed parse and errors reported while parsing both end the assembly here, before debug
  // information or the end token.
  if (!ParseStatements(assembler)) assembler.errorFlag = true;
  if (assembler.errorFlag) return ResultBadSource;
  return FinishStream(assembler, tokensOut);
}

void Report(ShaderAssembler& assembler, bool error, const TokenRecord* at, std::uint32_t number,
            const char* format, va_list arguments) {
  // vsnprintf cuts a longer message to 4095 bytes plus the terminator.
  char text[MessageBufferSize];
  std::vsnprintf(text, sizeof text, format, arguments);
  if (error) {
    assembler.errorFlag = true;
    // The formatted text is passed as an argument to "%s", so a percent sign in it is not read as
    // a format again.
    assembler.log->AddError(at, number, "%s", text);
  } else {
    assembler.log->AddWarning(at, number, "%s", text);
  }
}

}  // namespace

void ReportError(ShaderAssembler& assembler, const TokenRecord* at, std::uint32_t number,
                 const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report(assembler, true, at, number, format, arguments);
  va_end(arguments);
}

void ReportWarning(ShaderAssembler& assembler, const TokenRecord* at, std::uint32_t number,
                   const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report(assembler, false, at, number, format, arguments);
  va_end(arguments);
}

int NextTerminal(ShaderAssembler& assembler) {
  TokenRecord& token = assembler.current;
  // Line ends never reach the grammar; statements are separated by the grammar itself.
  do {
    if (FAILED(assembler.preprocessor->ReadToken(&token))) {
      // Preprocessing stopped for good: nothing more is built.
      assembler.errorFlag = assembler.abortFlag = true;
      return TerminalEnd;
    }
  } while (token.kind == TokenKind::EndOfLine);
  switch (token.kind) {
    case TokenKind::EndOfFile:
      return TerminalEnd;
    case TokenKind::Operator:
      // A zero byte or one of 0x80 and above ends the input.
      if (token.value.op[1] != 0) return TerminalOther;
      // A one-byte operator is its own terminal, the byte value; any longer operator is
      // TerminalOther.
      return static_cast<signed char>(token.value.op[0]);
    case TokenKind::Integer:
    case TokenKind::IntegerLong:
    case TokenKind::IntegerUnsigned:
      return TerminalIntegerLiteral;
    case TokenKind::Float:
    case TokenKind::FloatHalf:
    case TokenKind::FloatSingle:
    case TokenKind::FloatLong:
      return TerminalFloatLiteral;
    case TokenKind::Identifier:
      return IdentifierTerminal(assembler, token.value.string);
    default:
      return TerminalOther;
  }
}

HRESULT RunAssembly(ShaderAssembler& assembler, ShaderPreprocessor* preprocessor, DWORD flags,
                    ResultBuffer** tokensOut) {
  // Any flag besides the two known ones, or a null tokensOut, is refused before any state changes.
  if ((flags & ~(AssembleDebugInfo | AssembleSkipValidation)) != 0 || tokensOut == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *tokensOut = nullptr;
  assembler.preprocessor = preprocessor;
  assembler.log = &preprocessor->Log();
  assembler.flags = flags;
  const char* rootName = nullptr;
  std::uint32_t line = 0;
  preprocessor->SourceName(&rootName, &line);
  // Only the caller's text has no root name; its start and length are kept for CutSourceText and
  // the debug information.
  if (rootName == nullptr) preprocessor->SourceText(&assembler.sourceText, &assembler.sourceLength);
  HRESULT hr = preprocessor->BeginMode(LexAssembly);
  if (FAILED(hr)) return hr;
  // From here on, every path releases the validator and leaves the mode; EndMode reads the rest of
  // the text, so later directives still run.
  hr = Assemble(assembler, tokensOut);
  if (FAILED(hr)) assembler.errorFlag = true;
  ReleaseValidator(assembler);
  preprocessor->EndMode();
  return hr;
}
