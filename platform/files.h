// Reading files: open, size, and a read-only view of the whole file or a
// part of it. Files open for reading only; outputs are written through
// output_file.h.
#pragma once

#include <cstdint>
#include <string>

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

// No file larger than this is opened: no input of ours comes near it, and a
// view of it is held in memory whole.
constexpr std::uint64_t kMaxReadableFileBytes = std::uint64_t{1} << 30;

// INVALID_HANDLE_VALUE when the file cannot be opened for reading (missing,
// unreadable), when it is anything but a regular file (a directory, a FIFO, a
// device: ERROR_BAD_FILE_TYPE, found without blocking), when it is larger than
// kMaxReadableFileBytes (ERROR_FILE_TOO_LARGE), or when the request asks for
// more than reading.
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
// The view is a private copy read from the file when it is made, not a
// mapping of the file's pages: another process that truncates the file while
// we decode it would otherwise end us with SIGBUS on the next read. A file
// that shrinks before the view is read whole gives no view (ERROR_HANDLE_EOF).
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);

// Reads up to `bytes` bytes at the file's current position; `*read` is 0 at
// the end of the file.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, DWORD* read, void* overlapped);

// The whole contents of the file at `path`, opened as CreateFileA opens it.
// False with the last error set when it cannot be opened or read, or holds
// more than `limit` bytes (ERROR_FILE_TOO_LARGE).
bool ReadWholeFile(LPCSTR path, std::string* contents, std::uint64_t limit = kMaxReadableFileBytes);
