// A read-only view of one whole file, mapped rather than read into a buffer.
#pragma once

#include "platform/kernel_object.h"
#include "platform/win32_types.h"

struct MappedFile {
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // D3DERR_INVALIDCALL for a null path; ResultBadSource when the file cannot
  // be opened or mapped, or does not fit a 32-bit size. An empty file opens
  // with no view and size 0. After a failure, what was opened waits for Close.
  HRESULT Open(LPCSTR path);

  // The two steps of Open: the file alone (its handle, and its size in
  // `fileSize`), then its view.
  HRESULT OpenFile(LPCSTR path);
  HRESULT MapView();

  // Drops the view and mapping but keeps the file open.
  void CloseView();
  void Close();

  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE mapping = INVALID_HANDLE_VALUE;
  LPVOID view = nullptr;
  DWORD size = 0;      // bytes in the view
  DWORD fileSize = 0;  // bytes in the file
};
