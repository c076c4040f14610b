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
// What one assembly includes in all. Files that each include the next twice
// would otherwise double the time and memory at every level of nesting.
constexpr std::size_t IncludeCountLimit = 8192;
constexpr std::uint64_t IncludedTextLimitMB = 32;

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsAbsolutePath(const char* name) {
  return IsSeparator(name[0]) || (name[0] != 0 && name[1] == ':');
}

// The file opened for reading, with its size; E_FAIL when it cannot be.
HRESULT OpenWholeFile(const char* path, HANDLE* file, DWORD* size) {
  *file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (*file == INVALID_HANDLE_VALUE) return E_FAIL;
  DWORD sizeHigh = 0;
  *size = GetFileSize(*file, &sizeHigh);
  if (*size != INVALID_FILE_SIZE && sizeHigh == 0) return S_OK;
  CloseHandle(*file);
  return E_FAIL;
}

// The open file's `size` bytes read into the arena; the file is closed. A
// file that shrank meanwhile fails.
HRESULT CopyWholeFile(HANDLE file, DWORD size, TextArena* arena, const char** data) {
  char* copy = arena->Allocate(size);
  HRESULT result = copy != nullptr ? S_OK : E_OUTOFMEMORY;
  for (DWORD done = 0, got = 0; SUCCEEDED(result) && done < size; done += got) {
    if (!ReadFile(file, copy + done, size - done, &got, nullptr) || got == 0) result = E_FAIL;
  }
  CloseHandle(file);
  *data = copy;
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
  } else if (++includeCount_ > IncludeCountLimit) {
    log_.AddError(&name, IncludeLimitReached, "too many #includes: more than %zu in one assembly",
                  IncludeCountLimit);
  } else {
    auto frame = std::make_unique<SourceFrame>();
    HRESULT result = handler_ != nullptr ? OpenIncludeFromHandler(name, frame.get())
                                         : OpenIncludeFromFile(name, frame.get());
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
    if (!ChargeIncludedText(name, bytes)) return E_FAIL;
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

HRESULT ShaderPreprocessor::OpenIncludeFromFile(const TokenRecord& name, SourceFrame* frame) {
  char path[MAX_PATH] = {};
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD bytes = 0;
  HRESULT result = ResolveIncludePath(name.value.string, path);
  if (SUCCEEDED(result)) result = OpenWholeFile(path, &file, &bytes);
  if (SUCCEEDED(result) && !ChargeIncludedText(name, bytes)) {
    CloseHandle(file);
    return E_FAIL;
  }
  const char* data = nullptr;
  if (SUCCEEDED(result)) result = CopyWholeFile(file, bytes, &arena_, &data);
  if (FAILED(result)) {
    log_.AddError(nullptr, 0, "failed to open source file: '%s'",
                  path[0] != 0 ? path : name.value.string);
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

bool ShaderPreprocessor::ChargeIncludedText(const TokenRecord& name, std::uint64_t bytes) {
  includedBytes_ += bytes;
  if (includedBytes_ <= (IncludedTextLimitMB << 20)) return true;
  log_.AddError(&name, IncludeLimitReached,
                "included text too large: more than %u MB in one assembly",
                static_cast<unsigned>(IncludedTextLimitMB));
  return false;
}
