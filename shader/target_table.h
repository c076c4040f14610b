// TargetTable: the shader version names ("vs_2_0", "ps.1.4", ...) with their
// version tokens and what they may be used for. The tokenizer uses it for
// version tokens written with full stops, the assembler for the version line:
//   DWORD version; if (SUCCEEDED(LookUpTarget("ps_2_0", TargetForAssembly, &version))) ...
#pragma once

#include "platform/win32_types.h"

// Usage bits of a table entry.
constexpr DWORD TargetForAssembly = 0x1;

struct TargetEntry {
  const char* name;
  DWORD version;
  DWORD usage;
};

// Finds name (case-sensitive) among the entries that have all the usage bits
// asked for: D3DERR_INVALIDCALL for a null name, E_FAIL when not found.
HRESULT LookUpTarget(const char* name, DWORD usage, DWORD* version);
