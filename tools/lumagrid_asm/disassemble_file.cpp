/*
 * Implements lumagrid-asm --disassemble. RunDisassembly reads the whole input, and ReadTokens
 * turns it into 32-bit tokens from either the hex text form or a raw little-endian stream.
 * DisassembleTokens then produces the assembly text, which goes to standard output or atomically
 * to the -o file. Each failure prints one 'lumagrid-asm: FILE: reason' line and gives exit status
 * 1. Result buffers are read through TextOf, which also releases them.
 */
#include "tools/lumagrid_asm/disassemble_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "include/disassemble_tokens.h"
#include "tools/atomic_output.h"
#include "tools/lumagrid_asm/file_include_handler.h"

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitFailed = 1;
constexpr std::size_t HexDigitsPerToken = 8;

bool IsHexDigit(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The hex text form starts with a whole token of hex digits; a binary stream
// starts with a version token whose upper bytes are 0xFF.
bool LooksLikeHexText(const std::string& bytes) {
  // Only the first eight bytes decide the form. A binary version token such as 0xFFFF0200 starts
  // with byte 00, which is not a hex digit. Input shorter than eight bytes is read as binary.
  if (bytes.size() < HexDigitsPerToken) return false;
  for (std::size_t i = 0; i < HexDigitsPerToken; ++i) {
    if (!IsHexDigit(bytes[i])) return false;
  }
  return true;
}

bool ReadHexTokens(const std::string& text, std::vector<DWORD>* tokens, std::string* error) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i])) != 0) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsHexDigit(text[i])) ++i;
    // A token must end at whitespace or the end of the text, so '0000fffeG' or a nine-digit run is
    // rejected rather than split. The message quotes up to 16 characters from the token start,
    // including the offending one.
    const bool separated = i == text.size() || std::isspace(static_cast<unsigned char>(text[i]));
    if (i == start || i - start > HexDigitsPerToken || !separated) {
      *error = "token " + std::to_string(tokens->size()) + ": '" +
               text.substr(start, std::min<std::size_t>(i - start + 1, 16)) +
               "' is not a token of 1 to 8 hex digits";
      return false;
    }
    // With at most eight digits, stoul cannot overflow and the value fits a DWORD; '1' becomes
    // 0x00000001.
    tokens->push_back(static_cast<DWORD>(std::stoul(text.substr(start, i - start), nullptr, 16)));
  }
  return true;
}

bool ReadBinaryTokens(const std::string& bytes, std::vector<DWORD>* tokens, std::string* error) {
  const std::size_t whole = bytes.size() / 4;
  // Tokens are four bytes each. A 10-byte input gives whole = 2, so the message names token 2 at
  // byte 8 with 2 bytes left.
  if (bytes.size() % 4 != 0) {
    *error = "token " + std::to_string(whole) + " (byte " + std::to_string(whole * 4) +
             "): the stream ends inside a token (" + std::to_string(bytes.size() % 4) +
             " bytes left)";
    return false;
  }
  tokens->resize(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
    (*tokens)[i] = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
  }
  return true;
}

bool ReadTokens(const std::string& bytes, std::vector<DWORD>* tokens, std::string* error) {
  // The token count is later passed as a UINT, so a stream whose count would not fit is refused up
  // front.
  if (bytes.size() / 4 >= 0xFFFFFFFFu) {
    *error = "the stream is too long";
    return false;
  }
  return LooksLikeHexText(bytes) ? ReadHexTokens(bytes, tokens, error)
                                 : ReadBinaryTokens(bytes, tokens, error);
}

int Fail(const AsmOptions& options, const std::string& what) {
  std::fprintf(stderr, "lumagrid-asm: %s: %s\n", options.inputPath.c_str(), what.c_str());
  return ExitFailed;
}

std::string TextOf(ResultBuffer* buffer) {
  // The buffer ends in a zero byte, which is not part of the text.
  std::string text(static_cast<const char*>(buffer->GetData()), buffer->GetSize() - 1);
  buffer->Release();
  return text;
}

}  // namespace

int RunDisassembly(const AsmOptions& options) {
  std::string bytes;
  if (!ReadWholeFile(options.inputPath, &bytes)) return Fail(options, "cannot read the file");
  std::vector<DWORD> tokens;
  std::string error;
  if (!ReadTokens(bytes, &tokens, &error)) return Fail(options, error);
  ResultBuffer* text = nullptr;
  ResultBuffer* messages = nullptr;
  const HRESULT hr =
      DisassembleTokens(tokens.data(), static_cast<UINT>(tokens.size()), 0, &text, &messages);
  if (FAILED(hr)) {
    // The runtime's own messages are preferred as the reason, minus a trailing newline because
    // Fail adds one. Without them, the HRESULT is printed in eight hex digits.
    std::string why = messages != nullptr ? TextOf(messages) : std::string();
    if (!why.empty() && why.back() == '\n') why.pop_back();
    if (why.empty()) {
      char result[48];
      std::snprintf(result, sizeof result, "disassembly failed with result 0x%08X",
                    static_cast<unsigned>(hr));
      why = result;
    }
    return Fail(options, why);
  }
  const std::string assembly = TextOf(text);
  // The fflush makes a late write error on standard output show up as exit status 1.
  if (options.outputPath.empty()) {
    const bool written =
        std::fwrite(assembly.data(), 1, assembly.size(), stdout) == assembly.size() &&
        std::fflush(stdout) == 0;
    return written ? ExitSuccess : Fail(options, "cannot write standard output");
  }
  // On failure WriteFileAtomically leaves OUT untouched, so no partial file remains.
  if (!WriteFileAtomically(options.outputPath, assembly.data(), assembly.size())) {
    std::fprintf(stderr, "lumagrid-asm: cannot write '%s'\n", options.outputPath.c_str());
    return ExitFailed;
  }
  return ExitSuccess;
}
