/*
 * Writes a whole file so that the path ends up either unchanged or holding all of the new bytes:
 * data goes to a mkstemp file beside the path, is synced, and is renamed over it. Any failed step
 * unlinks the temporary file and returns false.
 */
#include "tools/atomic_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool WriteAll(int file, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(file, bytes, size);
    // A write of 0 or -1 gives up; a short write continues from where it stopped.
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The permissions a newly created file would get (mkstemp makes it 0600).
mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is put back at once; a mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int file = mkstemp(name.data());
  if (file < 0) return false;
  // The chain stops at the first failing step, and the file is closed whether or not the steps
  // succeeded.
  const bool written = fchmod(file, NewFileMode()) == 0 &&
                       WriteAll(file, static_cast<const char*>(data), size) && fsync(file) == 0;
  const bool closed = close(file) == 0;
  if (written && closed && std::rename(name.data(), path.c_str()) == 0) return true;
  unlink(name.data());
  return false;
}
