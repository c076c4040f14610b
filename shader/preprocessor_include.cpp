// #include: through the caller's IncludeHandler when there is one, else from
// the file system relative to the including file's directory. The included
// text is copied into the arena so that tokens kept from it (in macro bodies)
// outlive the file.
#include <cstring>
#include <string>

#include "include/result_codes.h"
#include "platform/files.h"
#include "platform/full_path.h"
#include "platform/kernel_object.h"
#include "shader/preprocessor_messages.h"
#include "shader/shader_preprocessor.h"

namespace {

// The root and 31 nested includes.
constexpr std::size_t SourceDepthLimit = 32;

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsAbsolutePath(const char* name) {
  return IsSeparator(name[0]) || (name[0] != 0 && name[1] == ':');
}

// The whole file's bytes copied into the arena.
HRESULT ReadWholeFile(const char* path, TextArena* arena, const char** data, std::uint32_t* bytes) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  DWORD sizeHigh = 0;
  DWORD size = GetFileSize(file, &sizeHigh);
  HRESULT result = (size == INVALID_FILE_SIZE || sizeHigh != 0) ? E_FAIL : S_OK;
  char* copy = SUCCEEDED(result) ? arena->Allocate(size) : nullptr;
  if (SUCCEEDED(result) && copy == nullptr) result = E_OUTOFMEMORY;
  if (SUCCEEDED(result) && size != 0) {
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    LPVOID view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (view != nullptr) {
      std::memcpy(copy, view, size);
      UnmapViewOfFile(view);
    } else {
      result = E_FAIL;
    }
    if (mapping != nullptr) CloseHandle(mapping);
  }
  CloseHandle(file);
  *data = copy;
  *bytes = size;
  return result;
}

}  // namespace

void ShaderPreprocessor::DirectiveInclude() {
  TakeToken(CurrentMode() | LexRawStrings | LexAngleStrings, &directiveToken_);
  if (directiveToken_.kind == TokenKind::EndOfLine ||
      directiveToken_.kind == TokenKind::EndOfFile) {
    line_.End();
  }
  if (directiveToken_.kind != TokenKind::String && directiveToken_.kind != TokenKind::AngleString) {
    return ReportSyntaxError();
  }
  TokenRecord name = directiveToken_;
  if (handler_ == nullptr && Source().FileName() == nullptr) {
    log_.AddError(&name, IncludeNeedsHandler,
                  "include interface required to support #include from resource or memory");
  } else if (sources_.size() >= SourceDepthLimit) {
    log_.AddError(&name, IncludesTooDeep, "too many nested #includes");
  } else {
    auto frame = std::make_unique<SourceFrame>();
    HRESULT result = handler_ != nullptr ? OpenIncludeFromHandler(name, frame.get())
                                         : OpenIncludeFromFile(name.value.string, frame.get());
    if (SUCCEEDED(result)) {
      sources_.push_back(std::move(frame));
      ExpectLineEnd();
      return;
    }
  }
  line_.FailDirective();
  fatal_ = true;
}

HRESULT ShaderPreprocessor::OpenIncludeFromHandler(const TokenRecord& name, SourceFrame* frame) {
  IncludeKind kind =
      name.kind == TokenKind::String ? IncludeKind::Quoted : IncludeKind::AngleBracket;
  LPCVOID parentData = current_->handler != nullptr ? current_->handlerData : nullptr;
  LPCVOID data = nullptr;
  UINT bytes = 0;
  HRESULT result = handler_->OpenInclude(kind, name.value.string, parentData, &data, &bytes);
  if (SUCCEEDED(result)) {
    frame->handler = handler_;
    frame->handlerData = data;
    char* copy = arena_.Allocate(bytes);
    if (copy == nullptr) {
      result = E_OUTOFMEMORY;
    } else if (data == nullptr && bytes != 0) {
      result = E_FAIL;
    } else {
      if (bytes != 0) std::memcpy(copy, data, bytes);
      result = frame->tokenizer.BeginText(copy, bytes, name.value.string, 1, &arena_, &log_);
    }
  }
  if (FAILED(result))
    log_.AddError(nullptr, 0, "failed to open source file: '%s'", name.value.string);
  return result;
}

HRESULT ShaderPreprocessor::ResolveIncludePath(const char* name, char* path) {
  DWORD length = GetFullPathNameA(name, MAX_PATH, path, nullptr);
  if (length == 0 || length >= MAX_PATH) return E_FAIL;
  // A relative name is taken from the including file's directory; without one
  // (text from memory renamed by #line) from the current directory.
  if (std::strcmp(path, name) == 0 || IsAbsolutePath(name) || current_->directory == nullptr) {
    return S_OK;
  }
  std::string joined = std::string(current_->directory) + name;
  length = GetFullPathNameA(joined.c_str(), MAX_PATH, path, nullptr);
  return (length == 0 || length >= MAX_PATH) ? E_FAIL : S_OK;
}

HRESULT ShaderPreprocessor::OpenIncludeFromFile(const char* name, SourceFrame* frame) {
  char path[MAX_PATH] = {};
  const char* data = nullptr;
  std::uint32_t bytes = 0;
  HRESULT result = ResolveIncludePath(name, path);
  if (SUCCEEDED(result)) result = ReadWholeFile(path, &arena_, &data, &bytes);
  if (FAILED(result)) {
    log_.AddError(nullptr, 0, "failed to open source file: '%s'", path[0] != 0 ? path : name);
    return result;
  }
  std::size_t length = std::strlen(path);
  std::size_t directoryLength = length;
  while (directoryLength > 0 && !IsSeparator(path[directoryLength - 1])) --directoryLength;
  const char* displayName = arena_.Copy(path, length);
  frame->directory = arena_.Copy(path, directoryLength);
  if (displayName == nullptr || frame->directory == nullptr) return E_OUTOFMEMORY;
  return frame->tokenizer.BeginText(data, bytes, displayName, 1, &arena_, &log_);
}
