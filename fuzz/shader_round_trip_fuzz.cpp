// Arbitrary text through the assembler; whatever assembles must disassemble,
// and the text must assemble again to the same tokens, the debug-information
// block left out. The first byte picks the flags of the first assembly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "include/assemble_from_text.h"
#include "include/disassemble_tokens.h"

namespace {

std::vector<DWORD> TokensOf(ResultBuffer* buffer) {
  std::vector<DWORD> tokens(buffer->GetSize() / 4);
  std::memcpy(tokens.data(), buffer->GetData(), tokens.size() * 4);
  buffer->Release();
  return tokens;
}

// The assembler writes one comment block at most: debug information, behind
// the version token.
std::vector<DWORD> WithoutDebugBlock(std::vector<DWORD> tokens) {
  if (tokens.size() > 1 && (tokens[1] & 0xFFFF) == 0xFFFE) {
    const std::size_t size = (tokens[1] >> 16) & 0x7FFF;
    tokens.erase(tokens.begin() + 1, tokens.begin() + 2 + static_cast<std::ptrdiff_t>(size));
  }
  return tokens;
}

ResultBuffer* Assemble(const char* text, std::size_t length, DWORD flags) {
  ResultBuffer* tokens = nullptr;
  AssembleFromText(text, static_cast<UINT>(length), nullptr, nullptr, flags, &tokens, nullptr);
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const DWORD flags = data[0] & (AssembleDebugInfo | AssembleSkipValidation);
  ResultBuffer* first = Assemble(reinterpret_cast<const char*>(data + 1), size - 1, flags);
  if (first == nullptr) return 0;
  const std::vector<DWORD> tokens = TokensOf(first);
  ResultBuffer* text = nullptr;
  ResultBuffer* messages = nullptr;
  if (FAILED(DisassembleTokens(tokens.data(), static_cast<UINT>(tokens.size()), 0, &text,
                               &messages))) {
    std::abort();
  }
  ResultBuffer* second = Assemble(static_cast<const char*>(text->GetData()), text->GetSize() - 1,
                                  AssembleSkipValidation);
  text->Release();
  if (second == nullptr || TokensOf(second) != WithoutDebugBlock(tokens)) std::abort();
  return 0;
}
