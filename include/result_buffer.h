// A reference-counted byte block that carries results (a token stream, message
// text) out of a service to its caller, who ends it with Release.
#pragma once

#include "platform/win32_types.h"

// {932E6A7E-C68E-45DD-A7BF-53D19C86DB1F}
inline constexpr IID IID_ResultBuffer = {
    0x932E6A7E, 0xC68E, 0x45DD, {0xA7, 0xBF, 0x53, 0xD1, 0x9C, 0x86, 0xDB, 0x1F}};

class ResultBuffer final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  virtual LPVOID STDMETHODCALLTYPE GetData();
  virtual DWORD STDMETHODCALLTYPE GetSize();

 private:
  friend HRESULT CreateResultBuffer(DWORD size, ResultBuffer** buffer);

  ResultBuffer() = default;
  virtual ~ResultBuffer();
  // Obtains the data block once, while the buffer is being created.
  virtual HRESULT Allocate(DWORD bytes);

  ULONG referenceCount = 1;
  DWORD size = 0;
  BYTE* data = nullptr;
};

// A new buffer of `size` uninitialised bytes with one reference, or
// D3DERR_INVALIDCALL for a null out place, E_OUTOFMEMORY when memory runs out.
HRESULT CreateResultBuffer(DWORD size, ResultBuffer** buffer);
