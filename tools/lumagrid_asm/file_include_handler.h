// FileIncludeHandler: opens the files named by #include for lumagrid-asm. A
// quoted name is looked for in the including file's directory (the input
// file's for the root), then in each -I directory; a name in angle brackets in
// the -I directories only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/include_handler.h"

class FileIncludeHandler final : public IncludeHandler {
 public:
  FileIncludeHandler(std::string rootDirectory, std::vector<std::string> searchDirectories)
      : rootDirectory_(std::move(rootDirectory)),
        searchDirectories_(std::move(searchDirectories)) {}
  HRESULT STDMETHODCALLTYPE OpenInclude(IncludeKind kind, LPCSTR name, LPCVOID parentData,
                                        LPCVOID* data, UINT* bytes) override;
  HRESULT STDMETHODCALLTYPE CloseInclude(LPCVOID data) override;

 private:
  struct OpenFile {
    std::unique_ptr<char[]> text;
    std::string directory;
  };
  bool TryOpen(const std::string& directory, const char* name, LPCVOID* data, UINT* bytes);

  std::string rootDirectory_;
  std::vector<std::string> searchDirectories_;
  std::map<LPCVOID, OpenFile> open_;
};

// The directory part of a path ("." when it has none).
std::string DirectoryOf(const std::string& path);
// Reads a whole source file (or standard input for "-"); false when it
// cannot, when it is not a regular file, or when it is too large.
bool ReadSourceFile(const std::string& path, std::string* contents);
