// lumagrid-asm: assembles a shader source file into a Direct3D 9 token stream.
#include <cstdio>
#include <string>
#include <vector>

#include "include/assemble_from_text.h"
#include "include/lumagrid_version.h"
#include "tools/lumagrid_asm/asm_options.h"
#include "tools/lumagrid_asm/disassemble_file.h"
#include "tools/lumagrid_asm/file_include_handler.h"

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// The array ends with a {nullptr, nullptr} entry. Its pointers point into the strings in options,
// so it is valid only while options lives unchanged.
std::vector<ShaderMacro> MacroArray(const AsmOptions& options) {
  std::vector<ShaderMacro> macros;
  for (const auto& [name, value] : options.macros) macros.push_back({name.c_str(), value.c_str()});
  macros.push_back({nullptr, nullptr});
  return macros;
}

void PrintMessages(ResultBuffer* messages) {
  if (messages == nullptr) return;
  // The buffer ends in a zero byte, which is not part of the text.
  const DWORD size = messages->GetSize();
  // A size of 0 or 1 means there is no text, so nothing is written.
  if (size > 1) std::fwrite(messages->GetData(), 1, size - 1, stderr);
  messages->Release();
}

bool WriteTokens(const AsmOptions& options, ResultBuffer* tokens) {
  const auto* words = static_cast<const std::uint32_t*>(tokens->GetData());
  // The size is in bytes, so dividing by four gives the token count: 24 bytes are six tokens.
  const DWORD count = tokens->GetSize() / 4;
  // --hex and -o act independently: both may happen, and with neither the tokens are simply
  // dropped after a successful assembly.
  if (options.hex) {
    for (DWORD i = 0; i < count; ++i) std::printf("%08x\n", words[i]);
  }
  if (options.outputPath.empty()) return true;
  std::FILE* out = std::fopen(options.outputPath.c_str(), "wb");
  if (out == nullptr) return false;
  // Tokens are little-endian in the file, as in memory on this machine.
  const bool written = std::fwrite(words, 4, count, out) == count;
  // fclose runs even when fwrite fell short, and its result counts because buffered data may fail
  // to reach the file only at close.
  return std::fclose(out) == 0 && written;
}

int Run(const AsmOptions& options) {
  std::string source;
  // The size must fit the UINT length passed to AssembleFromText.
  if (!ReadWholeFile(options.inputPath, &source) || source.size() >= 0xFFFFFFFFu) {
    std::fprintf(stderr, "lumagrid-asm: cannot read '%s'\n", options.inputPath.c_str());
    return ExitFailed;
  }
  // Standard input has no directory of its own, so quoted includes from the root are looked up in
  // the working directory.
  const std::string root = options.inputPath == "-" ? "." : DirectoryOf(options.inputPath);
  FileIncludeHandler handler(root, options.includeDirectories);
  const std::vector<ShaderMacro> macros = MacroArray(options);
  const DWORD flags = (options.debugInfo ? AssembleDebugInfo : 0) |
                      (options.skipValidation ? AssembleSkipValidation : 0);
  ResultBuffer* tokens = nullptr;
  ResultBuffer* messages = nullptr;
  const HRESULT hr = AssembleFromText(source.data(), static_cast<UINT>(source.size()),
                                      macros.data(), &handler, flags, &tokens, &messages);
  // Messages, including warnings, are printed before the result is checked, so they appear whether
  // or not assembly succeeded.
  PrintMessages(messages);
  if (FAILED(hr)) {
    std::fprintf(stderr, "lumagrid-asm: assembly failed with result 0x%08X\n",
                 static_cast<unsigned>(hr));
    return ExitFailed;
  }
  const bool written = WriteTokens(options, tokens);
  tokens->Release();
  if (!written) {
    std::fprintf(stderr, "lumagrid-asm: cannot write '%s'\n", options.outputPath.c_str());
    return ExitFailed;
  }
  return ExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  AsmOptions options;
  std::string error;
  if (!ParseAsmOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "lumagrid-asm: %s (%s)\n", error.c_str(), AsmSynopsis);
    return ExitUsage;
  }
  if (options.help) {
    std::fputs(AsmHelp, stdout);
    return ExitSuccess;
  }
  if (options.version) {
    std::printf("lumagrid-asm %s\n", LumagridVersion);
    return ExitSuccess;
  }
  // Help wins over version, and both win over any work.
  return options.disassemble ? RunDisassembly(options) : Run(options);
}
