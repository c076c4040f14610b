// Preprocessing throughput: a generated shader source with many macro
// definitions and uses, includes and conditionals, read token by token to the
// end. "bench_shader_preprocess --write-source DIR MEGABYTES" writes the same
// text as files (main.vsh and its includes) for the side-by-side comparison
// with other preprocessors.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "shader/shader_preprocessor.h"

namespace {

// Builds one shader source: a main text that includes eight generated headers, followed by
// repeated blocks of definitions, conditionals and macro uses until it reaches the requested size.
// The includes stay in memory and are served by MemoryIncludeHandler. Each iteration runs a new
// preprocessor over the source, counting tokens to end of file. The same generator backs the
// "--write-source" mode, which main checks before handing the arguments to the benchmark library.
constexpr int IncludeCount = 8;
constexpr int MacrosPerInclude = 24;

struct GeneratedSource {
  std::string main;
  std::map<std::string, std::string> includes;
};

// Output is cut off at 255 characters, and arguments the format does not use are ignored.
std::string Format(const char* format, int a, int b = 0, int c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string IncludeText(int file) {
  // The include guard makes a second inclusion of the same file expand to nothing.
  std::string text = Format("#ifndef INC_%d_H\n#define INC_%d_H\n", file, file);
  for (int j = 0; j < MacrosPerInclude; ++j) {
    text += Format("#define K_%d_%d(a, b) ((a) * (b) + %d)\n", file, j, j);
  }
  // For example, file 3 gives SCALE_3 0.35.
  text += Format("#define SCALE_%d 0.%d5\n#endif\n", file, file);
  return text;
}

// One block of shader-like text: definitions, conditionals and macro uses.
std::string Block(int i) {
  int file = i % IncludeCount;
  int macro = i % MacrosPerInclude;
  std::string text = Format("#define V%d (%d + OFFSET)\n", i, i % 97);
  // Main defines FEATURE_1 and FEATURE_3, so the first branch is taken when i%5 is 1 or 3, or when
  // i%7 exceeds 3.
  text += Format("#if defined(FEATURE_%d) || %d > 3\n", i % 5, i % 7);
  text += Format("mad r0, K_%d_%d(r1, c%d), ", file, macro, i % 32);
  text += Format("V%d, r2 // the %d-th block\n#else\nmov r0, r1\n#endif\n", i, i);
  text += Format("add r0, r0, K_%d_%d(V%d, SCALE_", file, (macro + 1) % MacrosPerInclude, i);
  text += Format("%d)\n#ifdef FEATURE_%d\nmul r1, r1, c%d\n#endif\n", file, i % 5, i % 32);
  return text;
}

GeneratedSource GenerateSource(std::size_t bytes) {
  GeneratedSource source;
  source.main = "#define OFFSET 4\n#define FEATURE_1\n#define FEATURE_3\n";
  for (int file = 0; file < IncludeCount; ++file) {
    std::string name = Format("inc_%d.h", file);
    source.includes[name] = IncludeText(file);
    source.main += "#include \"" + name + "\"\n";
  }
  // Only whole blocks are appended, so main ends at or slightly past the requested size.
  for (int i = 0; source.main.size() < bytes; ++i) source.main += Block(i);
  return source;
}

class MemoryIncludeHandler : public IncludeHandler {
 public:
  explicit MemoryIncludeHandler(const GeneratedSource& source) : source_(source) {}

  HRESULT STDMETHODCALLTYPE OpenInclude(IncludeKind, LPCSTR name, LPCVOID, LPCVOID* data,
                                        UINT* bytes) override {
    // Unknown names fail with E_FAIL; the returned pointer aims into the map's string and stays
    // valid while the source lives.
    auto found = source_.includes.find(name);
    if (found == source_.includes.end()) return E_FAIL;
    *data = found->second.data();
    *bytes = static_cast<UINT>(found->second.size());
    return S_OK;
  }
  // Nothing is freed, since the text belongs to the source.
  HRESULT STDMETHODCALLTYPE CloseInclude(LPCVOID) override { return S_OK; }

 private:
  // Held by reference, so the source must outlive the handler.
  const GeneratedSource& source_;
};

std::size_t PreprocessAll(const GeneratedSource& source) {
  MemoryIncludeHandler handler(source);
  ShaderPreprocessor preprocessor;
  preprocessor.InitFromText(source.main.data(), static_cast<std::uint32_t>(source.main.size()),
                            nullptr, &handler);
  preprocessor.BeginMode(LexAssembly);
  TokenRecord token{};
  std::size_t tokens = 0;
  // Stops at the first failed read or at the end-of-file token.
  while (SUCCEEDED(preprocessor.ReadToken(&token)) && token.kind != TokenKind::EndOfFile) {
    ++tokens;
  }
  preprocessor.EndMode();
  // A run whose log holds errors ends the process instead of reporting a timing.
  if (preprocessor.Log().ErrorCount() != 0) std::abort();
  return tokens;
}

void BM_Preprocess(benchmark::State& state) {
  // The argument is in megabytes; for example, 1 << 20 gives 1,048,576 bytes.
  std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  GeneratedSource source = GenerateSource(bytes);
  std::size_t tokens = 0;
  for (auto _ : state) {
    tokens = PreprocessAll(source);
    benchmark::DoNotOptimize(tokens);
  }
  // Only the main text's bytes are counted, not those of the includes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.main.size()));
  state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_Preprocess)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int WriteSource(const char* directory, const char* megabytes) {
  // atoi gives 0 for non-numeric text, which leaves only the defines and the include lines.
  GeneratedSource source = GenerateSource(static_cast<std::size_t>(std::atoi(megabytes)) << 20);
  std::string root(directory);
  std::ofstream(root + "/main.vsh") << source.main;
  for (const auto& [name, text] : source.includes) std::ofstream(root + "/" + name) << text;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // This is checked before benchmark::Initialize, so these arguments never reach the library's
  // flag parsing.
  if (argc == 4 && std::strcmp(argv[1], "--write-source") == 0)
    return WriteSource(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
