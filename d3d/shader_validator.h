// The shader validator the runtime exports as "Direct3DShaderValidatorCreate9".
#pragma once

#include "platform/win32_types.h"

// Called for each finding during Instruction and End. Severity is in the low
// 16 bits (1 or 5 warning, 2 or 6 error); the number is the validator's own.
using ShaderValidatorCallback = HRESULT (*)(const char* file, int line, DWORD severity,
                                            DWORD number, const char* text, void* context);

struct IDirect3DShaderValidator9 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Begin(ShaderValidatorCallback callback, void* context,
                                          DWORD flags) = 0;
  // Tokens of one instruction (the version token alone first); negative when
  // they are refused.
  virtual HRESULT STDMETHODCALLTYPE Instruction(const char* file, int line, const DWORD* tokens,
                                                DWORD count) = 0;
  virtual HRESULT STDMETHODCALLTYPE End() = 0;

 protected:
  ~IDirect3DShaderValidator9() = default;
};

using Direct3DShaderValidatorCreate9Proc = IDirect3DShaderValidator9* (*)();
using DebugSetMuteProc = void (*)(DWORD mute);
