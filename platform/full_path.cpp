/*
 * Turns a path name into a full one from the text alone: GetFullPathNameA hands the name to
 * FoldPath, which joins a relative name to the working directory, splits it on either separator,
 * drops empty and "." components and lets ".." remove the one before it, then rebuilds the path
 * with '/'.
 */
#include "platform/full_path.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/last_error.h"

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  // When the working directory cannot be read, relative names are taken from the root.
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
  return buffer.data();
}

// Joins `name` to the current directory when it is relative and folds its
// components. A trailing separator is kept, as it names a directory.
std::string FoldPath(std::string_view name) {
  // The name is never empty here, since GetFullPathNameA refuses empty names first. With a working
  // directory "/home", "a/b" becomes "/home/a/b".
  std::string joined = IsSeparator(name.front()) ? std::string() : CurrentDirectory() + "/";
  joined.append(name);
  std::vector<std::string_view> components;
  std::string_view rest = joined;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view component = rest.substr(0, end);
    // Skips the separator too; after the last component `end` equals the size, so nothing past the
    // end is removed.
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // A ".." at the root stays at the root: "/../x" folds to "/x".
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(component);
  }
  std::string folded;
  for (const std::string_view component : components) folded.append("/").append(component);
  // "a/.." leaves no components and gives "/"; "dir/" keeps its trailing separator.
  if (folded.empty() || IsSeparator(name.back())) folded.push_back('/');
  return folded;
}

}  // namespace

DWORD GetFullPathNameA(LPCSTR name, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string path = FoldPath(name);
  // "/a/b" has length 4 and needs 5 bytes.
  if (buffer == nullptr || path.size() + 1 > bufferLength) {
    return static_cast<DWORD>(path.size() + 1);
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  if (filePart != nullptr) {
    const std::size_t slash = path.rfind('/');
    *filePart = slash + 1 < path.size() ? buffer + slash + 1 : nullptr;
  }
  return static_cast<DWORD>(path.size());
}
