/*
 * Supplies include files to the assembler. For a quoted name, OpenInclude first tries the
 * directory of the including file: parentData is looked up in open_, and the root directory is
 * used when it is not found there. It then tries each search directory in order, and the first
 * readable file wins. Each opened file's text stays alive in open_, keyed by the pointer handed
 * back, until CloseInclude erases it.
 */
#include "tools/lumagrid_asm/file_include_handler.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

// Sources larger than this are refused: no shader source comes near it.
constexpr std::size_t MaxSourceBytes = std::size_t{64} << 20;

std::string JoinPath(const std::string& directory, const char* name) {
  // Absolute names are used as they stand. An empty directory leaves the name relative to the
  // working directory.
  if (name[0] == '/' || directory.empty()) return name;
  return directory + "/" + name;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // 'a/b.asm' gives 'a', 'b.asm' gives '.', and '/b.asm' gives '/'.
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadSourceFile(const std::string& path, std::string* contents) {
  if (path != "-") return ReadWholeFile(path.c_str(), contents, MaxSourceBytes);
  contents->clear();
  char chunk[65536];
  std::size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
    // The limit is checked before appending, so oversized standard input fails without contents
    // growing past MaxSourceBytes.
    if (contents->size() + read > MaxSourceBytes) return false;
    contents->append(chunk, read);
  }
  return !std::ferror(stdin);
}

bool FileIncludeHandler::TryOpen(const std::string& directory, const char* name, LPCVOID* data,
                                 UINT* bytes) {
  const std::string path = JoinPath(directory, name);
  std::string contents;
  // A path that comes out as '-' is refused, so an include never reads standard input.
  if (path == "-" || !ReadSourceFile(path, &contents)) return false;
  // make_unique value-initialises the array, so a zero byte follows the text, but bytes reports
  // only the text's length.
  OpenFile file{std::make_unique<char[]>(contents.size() + 1), DirectoryOf(path)};
  std::memcpy(file.text.get(), contents.data(), contents.size());
  *data = file.text.get();
  *bytes = static_cast<UINT>(contents.size());
  // The key is the text pointer, which the assembler later passes back as parentData for nested
  // includes or to CloseInclude.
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
