/*
 * Opens a file read-only and maps all of it into memory in two steps, keeping the file handle,
 * mapping handle and view as members. Open stops at the first failing step. Close, also run by the
 * destructor, releases whatever was acquired, view and mapping first and the file last.
 */
#include "image/mapped_file.h"

#include "d3d/d3d9_types.h"
#include "include/result_codes.h"
#include "platform/files.h"

HRESULT MappedFile::Open(LPCSTR path) {
  const HRESULT opened = OpenFile(path);
  return FAILED(opened) ? opened : MapView();
}

HRESULT MappedFile::OpenFile(LPCSTR path) {
  if (path == nullptr) return D3DERR_INVALIDCALL;
  file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ResultBadSource;
  DWORD sizeHigh = 0;
  const DWORD sizeLow = GetFileSize(file, &sizeHigh);
  // The readers count bytes in 32 bits: a file of 4 GiB or more is no image
  // they could take.
  if (sizeHigh != 0 || sizeLow == INVALID_FILE_SIZE) return ResultBadSource;
  fileSize = sizeLow;
  return S_OK;
}

HRESULT MappedFile::MapView() {
  // An empty file is not mapped, so the view stays null and size stays 0 while the call succeeds.
  if (fileSize == 0) return S_OK;
  const HANDLE created = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (created == nullptr) return ResultBadSource;
  // CreateFileMappingA signals failure with null rather than INVALID_HANDLE_VALUE, so the handle
  // is stored only on success and CloseView's sentinel test stays correct.
  mapping = created;
  view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) return ResultBadSource;
  // size stays 0 until the view exists, so it describes only mapped bytes.
  size = fileSize;
  return S_OK;
}

void MappedFile::CloseView() {
  if (view != nullptr) {
    UnmapViewOfFile(view);
    view = nullptr;
    size = 0;
  }
  if (mapping != INVALID_HANDLE_VALUE) {
    CloseHandle(mapping);
    mapping = INVALID_HANDLE_VALUE;
  }
}

void MappedFile::Close() {
  CloseView();
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
  fileSize = 0;
}
