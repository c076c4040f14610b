// Arbitrary words through the disassembler: whatever the stream, it either
// comes back as text or is refused with a message, and never reads past the
// words it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "include/disassemble_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t count = size / 4;
  // An exact-size copy, so that ASan sees any read past the last word.
  std::unique_ptr<DWORD[]> tokens(new DWORD[count == 0 ? 1 : count]);
  std::memcpy(tokens.get(), data, count * 4);
  ResultBuffer* text = nullptr;
  ResultBuffer* messages = nullptr;
  const HRESULT hr = DisassembleTokens(count == 0 ? nullptr : tokens.get(),
                                       static_cast<UINT>(count), 0, &text, &messages);
  // Exactly one of the two comes back: the text, or the reason it was refused.
  if (SUCCEEDED(hr) != (text != nullptr) || SUCCEEDED(hr) == (messages != nullptr)) std::abort();
  if (text != nullptr) text->Release();
  if (messages != nullptr) messages->Release();
  return 0;
}
