// Runs AssembleFromText on a test program and keeps what came back.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "include/assemble_from_text.h"
#include "include/result_codes.h"

// Holds one AssembleFromText call's outcome as owned copies, so tests compare plain values after
// the result buffers are released.
struct Assembly {
  HRESULT result = S_OK;
  std::vector<std::uint32_t> tokens;  // empty when no token buffer came back
  std::string messages;               // without the final zero byte
  // Kept apart from tokens being empty, so a returned but empty token buffer can be told from no
  // buffer at all.
  bool hasTokens = false;
};

// Tests get AssembleSkipValidation unless they pass flags of their own.
inline Assembly Assemble(const std::string& text, DWORD flags = AssembleSkipValidation,
                         const ShaderMacro* macros = nullptr, IncludeHandler* handler = nullptr) {
  Assembly assembly;
  ResultBuffer* tokens = nullptr;
  ResultBuffer* messages = nullptr;
  assembly.result = AssembleFromText(text.data(), static_cast<UINT>(text.size()), macros, handler,
                                     flags, &tokens, &messages);
  if (tokens != nullptr) {
    assembly.hasTokens = true;
    // The token buffer holds 32-bit tokens, 4 bytes each.
    assembly.tokens.resize(tokens->GetSize() / 4);
    std::memcpy(assembly.tokens.data(), tokens->GetData(), tokens->GetSize());
    // Each returned buffer carries a reference owned by the caller, released once its bytes are
    // copied.
    tokens->Release();
  }
  if (messages != nullptr) {
    // The message buffer ends in a zero byte, which the string leaves out by taking one byte less.
    assembly.messages.assign(static_cast<const char*>(messages->GetData()),
                             messages->GetSize() - 1);
    messages->Release();
  }
  return assembly;
}

// The viewer's grey-level pixel shader, as the viewer hands it over: each
// line ended by CR LF, then a zero byte.
inline std::string GreyLevelShaderText() {
  const char* lines[] = {"ps_2_0",
                         "dcl t0",
                         "dcl_2d s0",
                         "def c1, 0.0f,0.333f,0.666f,1.0f",
                         "def c2, 0.25f, 0.0f, 0.0f, 0.0f",
                         "texld r0,t0,s0",
                         "dp3 r0, c0, r0",
                         "mov r1, r0",
                         "mov r0, c1.xxxx",
                         "sub r1, r1, c2.xxxx",
                         "cmp r0, r1, c1.yyyy, r0",
                         "sub r1, r1, c2.xxxx",
                         "cmp r0, r1, c1.zzzz, r0",
                         "sub r1, r1, c2.xxxx",
                         "cmp r0, r1, c1.wwww, r0",
                         "mov oC0, r0"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  // The zero is part of the text, so the size passed to the assembler, and the source copy kept in
  // a debug block, include it.
  text.push_back('\0');
  return text;
}

// The stream this shader assembles to without debug information; the debug tests compare against
// it after cutting out the debug block.
inline const std::vector<std::uint32_t> GreyLevelShaderTokens = {
    0xFFFF0200, 0x0200001F, 0x80000000, 0xB00F0000, 0x0200001F, 0x90000000, 0xA00F0800, 0x05000051,
    0xA00F0001, 0x00000000, 0x3EAA7EFA, 0x3F2A7EFA, 0x3F800000, 0x05000051, 0xA00F0002, 0x3E800000,
    0x00000000, 0x00000000, 0x00000000, 0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800, 0x03000008,
    0x800F0000, 0xA0E40000, 0x80E40000, 0x02000001, 0x800F0001, 0x80E40000, 0x02000001, 0x800F0000,
    0xA0000001, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058, 0x800F0000, 0x80E40001,
    0xA0550001, 0x80E40000, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058, 0x800F0000,
    0x80E40001, 0xA0AA0001, 0x80E40000, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058,
    0x800F0000, 0x80E40001, 0xA0FF0001, 0x80E40000, 0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF};
