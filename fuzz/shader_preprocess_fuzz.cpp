// Arbitrary bytes as shader text, read through the preprocessor to the end.
// Zero bytes split the input into sections: the first is the text, the
// others are what #include serves, chosen by the include's name, so distinct
// names can name distinct texts (files that include each other, chains that
// fan out) and the same name always names the same one. Without a second
// section every #include is served the text itself.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "shader/shader_preprocessor.h"

namespace {

class SectionHandler : public IncludeHandler {
 public:
  explicit SectionHandler(std::vector<std::string_view> sections)
      : sections_(std::move(sections)) {}

  HRESULT STDMETHODCALLTYPE OpenInclude(IncludeKind, LPCSTR name, LPCVOID, LPCVOID* data,
                                        UINT* bytes) override {
    const std::string_view text = SectionFor(name);
    *data = text.data();
    *bytes = static_cast<UINT>(text.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CloseInclude(LPCVOID) override { return S_OK; }

 private:
  std::string_view SectionFor(std::string_view name) const {
    if (sections_.size() == 1) return sections_[0];
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return sections_[1 + hash % (sections_.size() - 1)];
  }

  std::vector<std::string_view> sections_;
};

std::vector<std::string_view> Sections(std::string_view input) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  for (std::size_t zero = input.find('\0'); zero != std::string_view::npos;
       zero = input.find('\0', start)) {
    sections.push_back(input.substr(start, zero - start));
    start = zero + 1;
  }
  sections.push_back(input.substr(start));
  return sections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFEu) return 0;
  const std::vector<std::string_view> sections =
      Sections(std::string_view(reinterpret_cast<const char*>(data), size));
  SectionHandler handler(sections);
  ShaderMacro macros[] = {{"FUZZ", "1"}, {nullptr, nullptr}};
  ShaderPreprocessor preprocessor;
  if (FAILED(preprocessor.InitFromText(sections[0].data(),
                                       static_cast<std::uint32_t>(sections[0].size()), macros,
                                       &handler))) {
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
