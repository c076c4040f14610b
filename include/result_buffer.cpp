/*
 * Buffers are made only through CreateResultBuffer. It constructs the buffer with a count of one
 * and then calls Allocate once. When Allocate fails, Release deletes the half-made object. The
 * last Release frees both the object and its block.
 */
#include "include/result_buffer.h"

#include <new>

#include "include/result_codes.h"

HRESULT ResultBuffer::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  // Only IUnknown and IID_ResultBuffer are answered, and each success adds a reference the caller
  // must release.
  if (riid != IID_IUnknown && riid != IID_ResultBuffer) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  *object = this;
  return S_OK;
}

ULONG ResultBuffer::AddRef() {
  return ++referenceCount;
}

ULONG ResultBuffer::Release() {
  const ULONG remaining = --referenceCount;
  if (remaining == 0) delete this;
  return remaining;
}

LPVOID ResultBuffer::GetData() {
  return data;
}

DWORD ResultBuffer::GetSize() {
  return size;
}

ResultBuffer::~ResultBuffer() {
  delete[] data;
}

HRESULT ResultBuffer::Allocate(DWORD bytes) {
  // A block of zero bytes is still a distinct heap block, so GetData never
  // returns null for a created buffer.
  data = new (std::nothrow) BYTE[bytes];
  if (data == nullptr) return E_OUTOFMEMORY;
  size = bytes;
  return S_OK;
}

HRESULT CreateResultBuffer(DWORD size, ResultBuffer** buffer) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  ResultBuffer* created = new (std::nothrow) ResultBuffer;
  if (created == nullptr) return E_OUTOFMEMORY;
  const HRESULT allocated = created->Allocate(size);
  if (FAILED(allocated)) {
    // This drops the only reference, so the object is deleted; its destructor runs delete[] on a
    // null data, which does nothing.
    created->Release();
    return allocated;
  }
  *buffer = created;
  return S_OK;
}
