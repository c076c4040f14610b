// Runs DisassembleTokens on a token stream and keeps what came back, and the
// round trip: assemble, disassemble, assemble again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/disassemble_tokens.h"
#include "tests/shader/assemble_helper.h"

struct Disassembly {
  HRESULT result = S_OK;
  std::string text;      // without the final zero byte; empty on failure
  std::string messages;  // the fault, without the final zero byte
};

inline Disassembly Disassemble(const std::vector<std::uint32_t>& tokens) {
  Disassembly disassembly;
  ResultBuffer* text = nullptr;
  ResultBuffer* messages = nullptr;
  disassembly.result =
      DisassembleTokens(tokens.data(), static_cast<UINT>(tokens.size()), 0, &text, &messages);
  if (text != nullptr) {
    disassembly.text.assign(static_cast<const char*>(text->GetData()), text->GetSize() - 1);
    text->Release();
  }
  if (messages != nullptr) {
    disassembly.messages.assign(static_cast<const char*>(messages->GetData()),
                                messages->GetSize() - 1);
    messages->Release();
  }
  return disassembly;
}

// The stream without the debug-information block behind its version token.
inline std::vector<std::uint32_t> WithoutDebugBlock(std::vector<std::uint32_t> tokens) {
  if (tokens.size() > 1 && (tokens[1] & 0xFFFF) == 0xFFFE) {
    const std::size_t size = (tokens[1] >> 16) & 0x7FFF;
    tokens.erase(tokens.begin() + 1, tokens.begin() + 2 + static_cast<std::ptrdiff_t>(size));
  }
  return tokens;
}
