// Arbitrary text through the whole assembler. The first byte picks the flags.
#include <cstddef>
#include <cstdint>

#include "include/assemble_from_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const DWORD flags = data[0] & (AssembleDebugInfo | AssembleSkipValidation);
  ResultBuffer* tokens = nullptr;
  ResultBuffer* messages = nullptr;
  AssembleFromText(reinterpret_cast<const char*>(data + 1), static_cast<UINT>(size - 1), nullptr,
                   nullptr, flags, &tokens, &messages);
  if (tokens != nullptr) tokens->Release();
  if (messages != nullptr) messages->Release();
  return 0;
}
