// A caller-supplied object through which the assembler opens the files named
// by #include.
#pragma once

#include "platform/win32_types.h"

// How the name was written: "name" or <name>.
enum class IncludeKind : DWORD {
  Quoted = 0,
  AngleBracket = 1,
};

struct IncludeHandler {
  // `parentData` is the data of the including source when the handler opened
  // it, else null. On success `data` and `bytes` describe the file's text,
  // which stays valid until CloseInclude.
  virtual HRESULT STDMETHODCALLTYPE OpenInclude(IncludeKind kind, LPCSTR name, LPCVOID parentData,
                                                LPCVOID* data, UINT* bytes) = 0;
  // Its result is ignored.
  virtual HRESULT STDMETHODCALLTYPE CloseInclude(LPCVOID data) = 0;

 protected:
  ~IncludeHandler() = default;
};
