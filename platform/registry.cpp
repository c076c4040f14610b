/*
 * The in-process registry behind the Reg* calls. On first use, the file named by LUMAGRID_REGISTRY
 * is parsed, and its changes are applied in file order to a map of canonical key paths to values.
 * Roots are fixed handle values mapped to their names, and each opened key is a kernel object
 * holding its canonical path. Queries and the Set/Delete helpers all go through LoadedRegistry, so
 * a helper that runs before any query still loads the file first. ResetRegistry clears `loaded`,
 * so the next use reads the file again.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/kernel_object.h"
#include "platform/last_error.h"
#include "platform/testing/registry_testing.h"

namespace {

// A registry file of a few values is a few hundred bytes; a larger one than
// this is refused rather than parsed at length.
constexpr std::uint64_t RegistryFileLimitMB = 4;

struct RegistryValue {
  DWORD type;
  std::vector<BYTE> data;
};

// Values by key path and lower-case name (both canonical, see reg_file.h).
// A key exists when it holds values or is the parent of one that does.
using KeyValues = std::map<std::string, RegistryValue>;

// `loaded` is set before the file is read, so a missing, oversized or malformed file is not tried
// again on later calls.
struct Registry {
  bool loaded = false;
  std::map<std::string, KeyValues> keys;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The path is fixed when the key is opened. If the key is later deleted, the handle stays valid,
// and its queries find no values.
class OpenKey : public KernelObject {
 public:
  explicit OpenKey(std::string path) : path(std::move(path)) {}
  const std::string path;
};

// The subkeys of a key sort together right after "key\\", so a deletion
// costs what it removes, not a pass over every key.
void DeleteKeyAndSubkeys(Registry& registry, const std::string& key) {
  // Example: for "hkey_users\a", this erases "hkey_users\a" and everything from "hkey_users\a\" up
  // to the first key without that prefix. The trailing backslash keeps "hkey_users\ab" out of the
  // range.
  registry.keys.erase(key);
  const std::string prefix = key + "\\";
  auto first = registry.keys.lower_bound(prefix);
  auto last = first;
  while (last != registry.keys.end() && last->first.starts_with(prefix)) ++last;
  registry.keys.erase(first, last);
}

void Apply(Registry& registry, const RegFileChange& change) {
  switch (change.kind) {
    case RegFileChange::Kind::SetValue:
      // A key missing from the map is created here. A later line for the same name overwrites the
      // earlier one, so the last line in the file wins.
      registry.keys[change.key][change.name] = {change.type, change.data};
      break;
    case RegFileChange::Kind::DeleteValue:
      // operator[] creates an empty entry for a key that is not in the map, and KeyExists then
      // reports that key as present.
      registry.keys[change.key].erase(change.name);
      break;
    case RegFileChange::Kind::DeleteKey:
      DeleteKeyAndSubkeys(registry, change.key);
      break;
  }
}

void Warn(const char* path, const std::string& problem) {
  std::fprintf(stderr, "lumagrid: registry file %s: %s\n", path, problem.c_str());
}

void LoadFile(Registry& registry, const char* path) {
  std::string text;
  // The limit in bytes is 4 << 20 = 4194304. When the read fails, nothing is applied and the
  // registry stays empty.
  if (!ReadWholeFile(path, &text, RegistryFileLimitMB << 20)) {
    Warn(path,
         GetLastError() == ERROR_FILE_TOO_LARGE
             ? "larger than " + std::to_string(RegistryFileLimitMB) + " MB; the registry is empty"
             : "cannot be read; the registry is empty");
    return;
  }
  const RegFileContents contents = ParseRegFile(text);
  for (const RegFileChange& change : contents.changes) Apply(registry, change);
  // Bad lines do not stop the parse; their changes are simply absent. Only the count and the first
  // line number are reported.
  if (!contents.badLines.empty()) {
    Warn(path, "ignored " + std::to_string(contents.badLines.size()) +
                   " malformed line(s), the first at line " +
                   std::to_string(contents.badLines.front()));
  }
}

Registry& LoadedRegistry() {
  Registry& registry = TheRegistry();
  if (!registry.loaded) {
    registry.loaded = true;
    const char* path = std::getenv("LUMAGRID_REGISTRY");
    // An unset or empty variable leaves the registry empty, with no warning.
    if (path != nullptr && path[0] != '\0') LoadFile(registry, path);
  }
  return registry;
}

std::optional<std::string> RootName(HKEY key) {
  const std::pair<HKEY, const char*> roots[] = {{HKEY_CLASSES_ROOT, "hkey_classes_root"},
                                                {HKEY_CURRENT_USER, "hkey_current_user"},
                                                {HKEY_LOCAL_MACHINE, "hkey_local_machine"},
                                                {HKEY_USERS, "hkey_users"},
                                                {HKEY_CURRENT_CONFIG, "hkey_current_config"}};
  for (const auto& [root, name] : roots) {
    if (root == key) return name;
  }
  return std::nullopt;
}

// The path of a root or an open key, if `key` is one.
std::optional<std::string> PathOf(HKEY key) {
  if (std::optional<std::string> root = RootName(key)) return root;
  const OpenKey* open = KernelObjectOf<OpenKey>(key);
  if (open == nullptr) return std::nullopt;
  return open->path;
}

std::string JoinedPath(const std::string& parent, LPCSTR subKey) {
  // A null or empty subKey names the parent itself, so the parent's path is returned unchanged
  // without canonicalizing it again.
  if (subKey == nullptr || subKey[0] == '\0') return parent;
  return CanonicalKeyPath(parent + "\\" + subKey);
}

bool KeyExists(const Registry& registry, const std::string& path) {
  // PathOf yields a bare root name with no backslash. Roots exist even when they hold nothing.
  if (path.find('\\') == std::string::npos) return true;  // a root
  if (registry.keys.count(path) != 0) return true;
  // A key with no values of its own still exists when some stored key lies under it. Example: with
  // only "hkey_users\a\b" stored, "hkey_users\a" is found through lower_bound on "hkey_users\a\".
  const auto child = registry.keys.lower_bound(path + "\\");
  return child != registry.keys.end() && child->first.starts_with(path + "\\");
}

std::string CanonicalValueName(LPCSTR name) {
  // A null name becomes "", which is the key's default value.
  std::string canonical = name == nullptr ? "" : name;
  std::transform(canonical.begin(), canonical.end(), canonical.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return canonical;
}

const RegistryValue* FindValue(const std::string& path, LPCSTR name) {
  const Registry& registry = LoadedRegistry();
  const auto key = registry.keys.find(path);
  if (key == registry.keys.end()) return nullptr;
  const auto value = key->second.find(CanonicalValueName(name));
  return value == key->second.end() ? nullptr : &value->second;
}

}  // namespace

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  const std::optional<std::string> parent = PathOf(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  const std::string path = JoinedPath(*parent, subKey);
  if (!KeyExists(LoadedRegistry(), path)) return ERROR_FILE_NOT_FOUND;
  *result = reinterpret_cast<HKEY>((new OpenKey(path))->AsHandle());
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  // Roots are not kernel objects, so closing one does nothing and succeeds.
  if (RootName(key)) return ERROR_SUCCESS;
  return CloseHandle(KernelObjectOf<OpenKey>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  const std::optional<std::string> path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  const RegistryValue* value = FindValue(*path, valueName);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = value->type;
  const DWORD size = static_cast<DWORD>(value->data.size());
  // `fits` is worked out before *dataSize is overwritten. Example: with a 4-byte buffer and an
  // 8-byte value, *dataSize becomes 8, the result is ERROR_MORE_DATA, and nothing is copied.
  const bool fits = dataSize == nullptr || *dataSize >= size;
  if (dataSize != nullptr) *dataSize = size;
  if (data == nullptr) return ERROR_SUCCESS;
  if (!fits) return ERROR_MORE_DATA;
  if (size != 0) std::memcpy(data, value->data.data(), size);
  return ERROR_SUCCESS;
}

void ResetRegistry() {
  // The new Registry has `loaded` false, so the file named by the environment is read again on the
  // next use.
  TheRegistry() = Registry{};
}

void SetRegistryValue(HKEY root, LPCSTR key, LPCSTR name, DWORD type, const void* data,
                      DWORD size) {
  // PathOf also accepts an open key, so `root` may be a handle from RegOpenKeyA.
  const std::optional<std::string> rootPath = PathOf(root);
  if (!rootPath) return;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  LoadedRegistry().keys[JoinedPath(*rootPath, key)][CanonicalValueName(name)] = {
      type, std::vector<BYTE>(bytes, bytes + size)};
}

void SetRegistryDword(HKEY root, LPCSTR key, LPCSTR name, DWORD value) {
  SetRegistryValue(root, key, name, REG_DWORD, &value, sizeof value);
}

void SetRegistryString(HKEY root, LPCSTR key, LPCSTR name, LPCSTR value) {
  if (value == nullptr) return;
  // The size counts the terminating null, so "abc" is stored as 4 bytes.
  SetRegistryValue(root, key, name, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
}

void DeleteRegistryValue(HKEY root, LPCSTR key, LPCSTR name) {
  const std::optional<std::string> rootPath = PathOf(root);
  if (!rootPath) return;
  // Deleting from a key that is missing leaves an empty entry for it in the map.
  LoadedRegistry().keys[JoinedPath(*rootPath, key)].erase(CanonicalValueName(name));
}
