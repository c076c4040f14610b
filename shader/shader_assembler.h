// ShaderAssembler: the state of one assembly, from the version line to the
// finished token stream. AssembleFromText creates one, RunAssembly drives it,
// and every stage (grammar, register decoding, encoder, debug information,
// validation) reads and reports through it.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d/shader_validator.h"
#include "d3d/shader_version_column.h"
#include "include/assemble_from_text.h"
#include "shader/message_log.h"
#include "shader/mnemonic_table.h"
#include "shader/token_buffer.h"
#include "shader/token_record.h"

class ShaderPreprocessor;

// What the debug information needs of each statement, oldest first.
struct StatementLine {
  const char* fileName;
  std::uint32_t line;
  std::uint32_t tokenOffset;
};

struct ShaderAssembler {
  ShaderAssembler() = default;
  ShaderAssembler(const ShaderAssembler&) = delete;
  ShaderAssembler& operator=(const ShaderAssembler&) = delete;
  ~ShaderAssembler() {
    if (validator != nullptr) validator->Release();
  }

  MessageLog* log = nullptr;
  ShaderPreprocessor* preprocessor = nullptr;
  IDirect3DShaderValidator9* validator = nullptr;
  TokenRecord current{};            // the token last read through NextTerminal
  TokenRecord validatorPosition{};  // where validator messages are reported
  int column = NoVersionColumn;
  DWORD flags = 0;
  MnemonicClass classified;  // outputs of the last successful classification
  bool errorFlag = false;    // an error was reported; the assembly fails
  bool abortFlag = false;    // statements are no longer built, only parsed
  std::uint32_t pendingMnemonicError = 0;
  TokenBuffer tokens;
  // Source text from memory, for the debug information.
  const char* sourceText = nullptr;
  std::uint32_t sourceLength = 0;
  const char* entryPoint = nullptr;           // the first entrypoint statement's name
  std::vector<StatementLine> statementLines;  // kept only for debug information
};

// Report at a position (null: none) and set the error flag.
void ReportError(ShaderAssembler& assembler, const TokenRecord* at, std::uint32_t number,
                 const char* format, ...) __attribute__((format(printf, 4, 5)));
void ReportWarning(ShaderAssembler& assembler, const TokenRecord* at, std::uint32_t number,
                   const char* format, ...) __attribute__((format(printf, 4, 5)));

// Drives one assembly over the preprocessor's tokens; the result code of the
// whole assembly. tokensOut receives the stream only on success.
HRESULT RunAssembly(ShaderAssembler& assembler, ShaderPreprocessor* preprocessor, DWORD flags,
                    ResultBuffer** tokensOut);
// The lexer hook: reads the next token into assembler.current and returns its
// grammar terminal.
int NextTerminal(ShaderAssembler& assembler);
