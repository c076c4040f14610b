/*
 * Turns a token stream back into assembly text for callers that take result buffers.
 * DisassembleStream writes the text into a string. A StreamFault it throws becomes one positioned
 * message and ResultBadSource, and running out of memory anywhere becomes E_OUTOFMEMORY. Both out
 * pointers are cleared before any argument check.
 */
#include "include/disassemble_tokens.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "include/result_codes.h"
#include "shader/token_disassembler.h"

namespace {

// A zero-terminated text in a new buffer.
HRESULT TextBuffer(const std::string& text, ResultBuffer** buffer) {
  // The length plus one terminator must fit the DWORD size, so a text of 0xFFFFFFFF bytes or more
  // is refused as out of memory.
  if (text.size() >= 0xFFFFFFFFu) return E_OUTOFMEMORY;
  const HRESULT hr = CreateResultBuffer(static_cast<DWORD>(text.size() + 1), buffer);
  if (FAILED(hr)) return hr;
  std::memcpy((*buffer)->GetData(), text.c_str(), text.size() + 1);
  return S_OK;
}

std::string FaultMessage(const StreamFault& fault) {
  char position[64];
  // Tokens are four bytes each, so token 5 is reported at byte 20.
  std::snprintf(position, sizeof position, "token %u (byte %llu): ", fault.token,
                static_cast<unsigned long long>(fault.token) * 4);
  return position + fault.what + "\n";
}

}  // namespace

HRESULT DisassembleTokens(const DWORD* tokens, UINT count, DWORD flags, ResultBuffer** text,
                          ResultBuffer** messages) {
  if (text != nullptr) *text = nullptr;
  if (messages != nullptr) *messages = nullptr;
  if (text == nullptr || flags != 0 || (tokens == nullptr && count != 0)) {
    return D3DERR_INVALIDCALL;
  }
  try {
    std::string assembly;
    try {
      DisassembleStream(reinterpret_cast<const std::uint32_t*>(tokens), count, assembly);
    } catch (const StreamFault& fault) {
      // The result of allocating the message buffer is not checked; the bad-source result is
      // returned either way.
      if (messages != nullptr) TextBuffer(FaultMessage(fault), messages);
      return ResultBadSource;
    }
    return TextBuffer(assembly, text);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
