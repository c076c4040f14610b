// MessageLog: the numbered error and warning messages of one assembly, in the
// order they were reported. Every stage of the assembler reports through it:
//   log.AddError(&token, 2000, "syntax error : unexpected %s", description);
//   log.AddWarning(&token, 2015, "vs_1_0 is no longer supported; using vs_1_1");
// A null position prints no "file(line): " part; number 0 prints no "error X..:".
// BuildMessageBuffer hands all messages out as one zero-terminated text.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "include/result_buffer.h"
#include "platform/win32_types.h"
#include "shader/token_record.h"

// Per-number warning rule word: bits 0-3 level, then the once and reported bits.
using WarningRule = std::uint32_t;
constexpr WarningRule WarningLevelMask = 0xF;
constexpr WarningRule WarningDisabled = 0;
constexpr WarningRule WarningAsError = 15;
constexpr WarningRule WarningOnce = 0x10;
constexpr WarningRule WarningReported = 0x20;

// Specifiers of a warning pragma that are not plain levels.
constexpr std::uint32_t WarningSpecifierOnce = 16;
constexpr std::uint32_t WarningSpecifierDefault = 255;

class MessageLog {
 public:
  HRESULT AddError(const TokenRecord* position, std::uint32_t number, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  HRESULT AddWarning(const TokenRecord* position, std::uint32_t number, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  HRESULT SetWarningRule(std::uint32_t number, std::uint32_t specifier);
  // Stores an already formatted message unchanged.
  HRESULT AppendText(const char* text);

  std::uint32_t ErrorCount() const { return errorCount_; }
  std::uint32_t WarningCount() const { return warningCount_; }
  // All messages as one zero-terminated text, or null when there are none.
  HRESULT BuildMessageBuffer(ResultBuffer** out) const;

 private:
  HRESULT FindRule(std::uint32_t number, WarningRule** rule);
  HRESULT Store(const TokenRecord* position, std::uint32_t number, const char* severity,
                const char* format, va_list arguments);

  std::string text_;  // every stored message, each ending in a line feed
  std::uint32_t errorCount_ = 0;
  std::uint32_t warningCount_ = 0;
  // Warnings of a level above this are hidden; nothing in the program changes it.
  std::uint32_t warningLevel_ = 1;
  std::vector<std::uint32_t> warningNumbers_;  // sorted ascending
  std::vector<WarningRule> warningRules_;      // parallel to warningNumbers_
};
