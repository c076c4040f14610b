#include "tools/lumagrid_asm/file_include_handler.h"

#include <cstdio>
#include <cstring>

#include "platform/win32_types.h"

namespace {

// Include files larger than this are refused: no shader source comes near it.
constexpr std::size_t MaxIncludeBytes = std::size_t{1} << 30;

std::string JoinPath(const std::string& directory, const char* name) {
  if (name[0] == '/' || directory.empty()) return name;
  return directory + "/" + name;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadWholeFile(const std::string& path, std::string* contents) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  contents->clear();
  char chunk[65536];
  std::size_t read = 0;
  bool ok = true;
  while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    if (contents->size() + read > MaxIncludeBytes) {
      ok = false;
      break;
    }
    contents->append(chunk, read);
  }
  ok = ok && !std::ferror(file);
  if (file != stdin) std::fclose(file);
  return ok;
}

bool FileIncludeHandler::TryOpen(const std::string& directory, const char* name, LPCVOID* data,
                                 UINT* bytes) {
  const std::string path = JoinPath(directory, name);
  std::string contents;
  if (!ReadWholeFile(path, &contents) || path == "-") return false;
  OpenFile file{std::make_unique<char[]>(contents.size() + 1), DirectoryOf(path)};
  std::memcpy(file.text.get(), contents.data(), contents.size());
  *data = file.text.get();
  *bytes = static_cast<UINT>(contents.size());
  open_.emplace(*data, std::move(file));
  return true;
}

HRESULT FileIncludeHandler::OpenInclude(IncludeKind kind, LPCSTR name, LPCVOID parentData,
                                        LPCVOID* data, UINT* bytes) {
  if (name == nullptr || data == nullptr || bytes == nullptr) return E_INVALIDARG;
  if (kind == IncludeKind::Quoted) {
    const auto parent = open_.find(parentData);
    const std::string& directory =
        parent != open_.end() ? parent->second.directory : rootDirectory_;
    if (TryOpen(directory, name, data, bytes)) return S_OK;
  }
  for (const std::string& directory : searchDirectories_) {
    if (TryOpen(directory, name, data, bytes)) return S_OK;
  }
  return E_FAIL;
}

HRESULT FileIncludeHandler::CloseInclude(LPCVOID data) {
  open_.erase(data);
  return S_OK;
}
