// Arbitrary words through the disassembler: whatever the stream, it either
// comes back as text or is refused with a message, and never reads past the
// words it was given. A stream it accepts came, as far as it can tell, from
// the assembler: without comment blocks, the text assembles back to the same
// words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "include/assemble_from_text.h"
#include "include/disassemble_tokens.h"

namespace {

// Every comment block becomes comment lines of their own; statements never
// start with a comment.
bool HadCommentBlocks(const char* text) {
  return std::strstr(text, "\n//") != nullptr;
}

bool AssemblesBackTo(const char* text, UINT length, const DWORD* tokens, std::size_t count) {
  ResultBuffer* again = nullptr;
  AssembleFromText(text, length, nullptr, nullptr, AssembleSkipValidation, &again, nullptr);
  if (again == nullptr) return false;
  const bool same =
      again->GetSize() == count * 4 && std::memcmp(again->GetData(), tokens, count * 4) == 0;
  again->Release();
  return same;
}

}  // namespace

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
  if (messages != nullptr) messages->Release();
  if (text == nullptr) return 0;
  const auto* assembly = static_cast<const char*>(text->GetData());
  if (!HadCommentBlocks(assembly) &&
      !AssemblesBackTo(assembly, text->GetSize() - 1, tokens.get(), count)) {
    std::abort();
  }
  text->Release();
  return 0;
}
