#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/last_error.h"
#include "platform/pixel_buffer.h"

namespace {

// Views are placed at multiples of this, as on the platform we mimic.
constexpr std::uint64_t AllocationGranularity = 64 * 1024;

// An open file descriptor, closed with its handle.
class FileObject : public KernelObject {
 public:
  explicit FileObject(int descriptor) : descriptor(descriptor) {}
  ~FileObject() override { close(descriptor); }
  const int descriptor;
};

// A mapping keeps its own descriptor so that it outlives the file handle.
class MappingObject : public KernelObject {
 public:
  MappingObject(int descriptor, std::uint64_t size) : descriptor(descriptor), size(size) {}
  ~MappingObject() override { close(descriptor); }
  const int descriptor;
  const std::uint64_t size;
};

// Each live view owns the memory its bytes were read into.
std::map<const void*, std::unique_ptr<PixelBuffer>>& LiveViews() {
  static std::map<const void*, std::unique_ptr<PixelBuffer>> views;
  return views;
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

std::uint64_t Join(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The size of the open file, or -1 with the last error set.
std::int64_t SizeOf(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return -1;
  }
  return status.st_size;
}

// Fills `length` bytes from `offset` of the file; false with the last error
// set when the file ends first or cannot be read.
bool ReadAt(int descriptor, BYTE* into, std::uint64_t length, std::uint64_t offset) {
  while (length > 0) {
    const ssize_t got = pread(descriptor, into, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      SetLastError(got == 0 ? ERROR_HANDLE_EOF : ErrorFromErrno(errno));
      return false;
    }
    into += got;
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
  return true;
}

// Opening does not wait: a FIFO without a writer would block open() for ever.
// Only regular files are read; the check is made on what was opened, so the
// path cannot be swapped in between.
int OpenRegularFile(LPCSTR name) {
  const int descriptor = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    SetLastError(ErrorFromErrno(errno));
    return -1;
  }
  struct stat status {};
  DWORD refusal = ERROR_SUCCESS;
  if (fstat(descriptor, &status) != 0) {
    refusal = ErrorFromErrno(errno);
  } else if (!S_ISREG(status.st_mode)) {
    refusal = ERROR_BAD_FILE_TYPE;
  } else if (static_cast<std::uint64_t>(status.st_size) > kMaxReadableFileBytes) {
    refusal = ERROR_FILE_TOO_LARGE;
  } else if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    refusal = ErrorFromErrno(errno);
  }
  if (refusal == ERROR_SUCCESS) return descriptor;
  close(descriptor);
  SetLastError(refusal);
  return -1;
}

// Seconds and nanoseconds since 1970 as 100 ns units since 1601.
FILETIME FileTimeOf(const struct timespec& time) {
  constexpr std::uint64_t kUnitsFrom1601To1970 = 116444736000000000ull;
  const std::uint64_t units = kUnitsFrom1601To1970 +
                              static_cast<std::uint64_t>(time.tv_sec) * 10000000ull +
                              static_cast<std::uint64_t>(time.tv_nsec) / 100;
  return {static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

}  // namespace

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD /*shareMode*/,
                   SECURITY_ATTRIBUTES* /*security*/, DWORD disposition, DWORD /*flags*/,
                   HANDLE /*templateFile*/) {
  if (name == nullptr || access != GENERIC_READ || disposition != OPEN_EXISTING) {
    SetLastError(name == nullptr ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // The table of views is made with the first file, so that it outlives
  // whatever static object came after it and may still hold a view at exit.
  LiveViews();
  const int descriptor = OpenRegularFile(name);
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  return (new FileObject(descriptor))->AsHandle();
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  const FileObject* object = KernelObjectOf<FileObject>(file);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  const std::int64_t size = SizeOf(object->descriptor);
  if (size < 0) return INVALID_FILE_SIZE;
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(size) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  const FileObject* object = KernelObjectOf<FileObject>(file);
  struct stat status {};
  if (object == nullptr || information == nullptr || fstat(object->descriptor, &status) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const auto device = static_cast<std::uint64_t>(status.st_dev);
  const auto index = static_cast<std::uint64_t>(status.st_ino);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  *information = {FILE_ATTRIBUTE_NORMAL,
                  FileTimeOf(status.st_ctim),
                  FileTimeOf(status.st_atim),
                  FileTimeOf(status.st_mtim),
                  static_cast<DWORD>(device ^ (device >> 32)),
                  static_cast<DWORD>(size >> 32),
                  static_cast<DWORD>(size),
                  static_cast<DWORD>(status.st_nlink),
                  static_cast<DWORD>(index >> 32),
                  static_cast<DWORD>(index)};
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES* /*security*/, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR /*name*/) {
  const FileObject* object = KernelObjectOf<FileObject>(file);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (protect != PAGE_READONLY) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::int64_t fileSize = SizeOf(object->descriptor);
  if (fileSize < 0) return nullptr;
  std::uint64_t size = Join(maximumSizeHigh, maximumSizeLow);
  if (size == 0) size = static_cast<std::uint64_t>(fileSize);
  // A read-only mapping cannot grow the file, and there is nothing to map in
  // an empty one.
  if (size == 0 || size > static_cast<std::uint64_t>(fileSize)) {
    SetLastError(size == 0 ? ERROR_FILE_INVALID : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const int descriptor = dup(object->descriptor);
  if (descriptor < 0) {
    SetLastError(ErrorFromErrno(errno));
    return nullptr;
  }
  return (new MappingObject(descriptor, size))->AsHandle();
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes) {
  const MappingObject* object = KernelObjectOf<MappingObject>(mapping);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::uint64_t offset = Join(offsetHigh, offsetLow);
  const bool inside = offset < object->size && bytes <= object->size - offset;
  if (access != FILE_MAP_READ || offset % AllocationGranularity != 0 || !inside) {
    SetLastError(access != FILE_MAP_READ ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::uint64_t length = bytes == 0 ? object->size - offset : bytes;
  if (length > SIZE_MAX) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto copy = std::make_unique<PixelBuffer>();
  if (FAILED(copy->Allocate(length))) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!ReadAt(object->descriptor, copy->data(), length, offset)) return nullptr;
  BYTE* view = copy->data();
  LiveViews()[view] = std::move(copy);
  return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
  auto& views = LiveViews();
  const auto found = views.find(view);
  if (found == views.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  views.erase(found);
  return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, DWORD* read, void* /*overlapped*/) {
  const FileObject* object = KernelObjectOf<FileObject>(file);
  if (object == nullptr || buffer == nullptr || read == nullptr) {
    SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ssize_t got = 0;
  do {
    got = ::read(object->descriptor, buffer, bytes);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    *read = 0;
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  *read = static_cast<DWORD>(got);
  return TRUE;
}

bool ReadWholeFile(LPCSTR path, std::string* contents, std::uint64_t limit) {
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  contents->clear();
  char chunk[65536];
  DWORD got = 0;
  bool ok = true;
  // Read to the end rather than to the size first seen: the file may change.
  do {
    ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr);
    if (ok && contents->size() + got > limit) {
      SetLastError(ERROR_FILE_TOO_LARGE);
      ok = false;
    }
    if (ok) contents->append(chunk, got);
  } while (ok && got > 0);
  CloseHandle(file);
  return ok;
}
