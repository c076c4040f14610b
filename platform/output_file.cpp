#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// True when `path` names something other than a regular file, which a
// rename would replace instead of writing to.
bool IsSpecialFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// A new file beside the target, named after it, the process and a counter;
// created exclusively with the usual permissions (the umask applies).
int CreateTemporary(const std::string& path, std::string* temporary) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = path + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
    const int descriptor =
        open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

std::FILE* OutputFile::Open() {
  if (stream_ != nullptr) return stream_;
  if (IsSpecialFile(path_)) {
    stream_ = std::fopen(path_.c_str(), "wb");
  } else {
    const int descriptor = CreateTemporary(path_, &temporary_);
    stream_ = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    if (descriptor >= 0 && stream_ == nullptr) close(descriptor);
  }
  if (stream_ == nullptr) Fail();
  return stream_;
}

bool OutputFile::Commit() {
  if (stream_ == nullptr) return false;
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  if (!written) Fail();
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!closed && written) Fail();
  if (!written || !closed) return false;
  if (temporary_.empty()) return true;
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    Fail();
    return false;
  }
  temporary_.clear();
  return true;
}

const char* OutputFile::Failure() const {
  return std::strerror(error_ != 0 ? error_ : EIO);
}

void OutputFile::Fail() {
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

bool CloseStandardOutput(const char* program) {
  errno = 0;
  const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  const int flushError = errno;
  const bool closed = std::fclose(stdout) == 0;
  if (written && closed) return true;
  // An error met by an earlier write has left no reason behind.
  const int error = written ? errno : flushError;
  if (error == 0) {
    std::fprintf(stderr, "%s: cannot write standard output\n", program);
  } else {
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", program, std::strerror(error));
  }
  return false;
}
