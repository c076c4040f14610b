// Reading files: open, size, and a read-only mapping of the whole file or a
// part of it. The program reads its inputs and writes no file, so files open
// for reading only.
#pragma once

#include "platform/kernel_object.h"
#include "platform/win32_types.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

struct SECURITY_ATTRIBUTES;

// INVALID_HANDLE_VALUE when the file cannot be opened for reading (missing,
// unreadable, a directory) or the request asks for more than reading.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);

// The low 32 bits of the size; the high ones go to `sizeHigh` when given.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// What identifies an open file and its version: the volume and index name the
// file (device and inode), the size and last write time tell its versions apart.
// Times count 100 ns units since 1601-01-01.
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};

// FALSE with the last error set for a handle that is no open file.
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);

// A mapping of the file's first `maximumSize` bytes (0 and 0: the whole file).
// Null on failure; an empty file cannot be mapped (ERROR_FILE_INVALID).
HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES* security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);

// A read-only view of `bytes` bytes from the offset (0: up to the end of the
// mapping). The offset must be a multiple of the 64 KiB allocation
// granularity. The view outlives the mapping and file handles.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);
