// Turning shader assembly text into a Direct3D 9 shader token stream.
#pragma once

#include "include/include_handler.h"
#include "include/result_buffer.h"
#include "platform/win32_types.h"

// One caller definition, as #define name definition would make it. A null
// definition is an empty one. Arrays of them end with a null name.
struct ShaderMacro {
  LPCSTR name;
  LPCSTR definition;
};

// Flags of AssembleFromText.
constexpr DWORD AssembleDebugInfo = 0x1;       // a comment block mapping tokens to source lines
constexpr DWORD AssembleSkipValidation = 0x4;  // do not hand the tokens to the runtime's validator

// Assembles `length` bytes of `text` (0xFFFFFFFF: up to the first zero byte).
// `tokens` receives the token stream on success only; `messages`, if given,
// receives every message of the call as one text, or null when there were none.
HRESULT AssembleFromText(LPCSTR text, UINT length, const ShaderMacro* macros,
                         IncludeHandler* includeHandler, DWORD flags, ResultBuffer** tokens,
                         ResultBuffer** messages);
