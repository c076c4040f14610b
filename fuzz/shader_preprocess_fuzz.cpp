// Arbitrary bytes as shader text, read through the preprocessor to the end.
// Every #include is served the same bytes again, so nesting and macros that
// span files are exercised too.
#include <cstddef>
#include <cstdint>

#include "shader/shader_preprocessor.h"

namespace {

class SameTextHandler : public IncludeHandler {
 public:
  SameTextHandler(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  HRESULT STDMETHODCALLTYPE OpenInclude(IncludeKind, LPCSTR, LPCVOID, LPCVOID* data,
                                        UINT* bytes) override {
    *data = data_;
    *bytes = static_cast<UINT>(size_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CloseInclude(LPCVOID) override { return S_OK; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFEu) return 0;
  SameTextHandler handler(data, size);
  ShaderMacro macros[] = {{"FUZZ", "1"}, {nullptr, nullptr}};
  ShaderPreprocessor preprocessor;
  if (FAILED(preprocessor.InitFromText(reinterpret_cast<const char*>(data),
                                       static_cast<std::uint32_t>(size), macros, &handler))) {
    return 0;
  }
  preprocessor.BeginMode(LexAssembly);
  TokenRecord token{};
  while (SUCCEEDED(preprocessor.ReadToken(&token)) && token.kind != TokenKind::EndOfFile) {
  }
  preprocessor.EndMode();
  ResultBuffer* messages = nullptr;
  if (SUCCEEDED(preprocessor.Log().BuildMessageBuffer(&messages)) && messages != nullptr) {
    messages->Release();
  }
  return 0;
}
