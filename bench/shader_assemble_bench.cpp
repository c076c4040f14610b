// Assembling a generated program of many instructions, as vs_3_0 and ps_3_0,
// with and without validation and debug information.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "include/assemble_from_text.h"

namespace {

// The body is the same for both versions; only the relative operand differs,
// since constants take no index in ps_3_0.
std::string GenerateProgram(bool vertex, int instructions) {
  std::string text =
      vertex ? "vs_3_0\n#define REL(k) c[a0.x + k]\n" : "ps_3_0\n#define REL(k) v[aL + k]\n";
  text += "#define MADD(d, a, b, c) mad d, a, b, c\n#define BIAS 2\n";
  text += vertex ? "dcl_position v0\ndcl_texcoord0 v1\n" : "dcl_texcoord0 v0\ndcl_texcoord1 v1\n";
  for (int i = 0; i < instructions; ++i) {
    const std::string r = "r" + std::to_string(i % 32);
    const std::string s = "r" + std::to_string((i * 7 + 3) % 32);
    const std::string c = "c" + std::to_string(i % 200);
    switch (i % 8) {
      case 0:
        text += "mov " + r + ", " + c + "\n";
        break;
      case 1:
        text += "add " + r + ".xyz, " + s + ", -" + c + ".yzwx\n";
        break;
      case 2:
        text += "MADD(" + r + ", " + s + ", " + c + ", REL(" + std::to_string(i % 4) + "))\n";
        break;
      case 3:
        text += "dp4 " + r + ".x, " + s + ", v1\n";
        break;
      case 4:
        text += "mul_sat " + r + ", " + s + "_abs, REL(BIAS)\n";
        break;
      case 5:
        text += "rsq " + r + ".w, " + s + ".x ; reciprocal root\n";
        break;
      case 6:
        text += "sub " + r + ", " + s + ", " + c + ".w\n";
        break;
      default:
        text += "max " + r + ", " + s + ", " + c + "\n";
        break;
    }
  }
  return text;
}

void BM_Assemble(benchmark::State& state) {
  const bool vertex = state.range(0) != 0;
  const auto flags = static_cast<DWORD>(state.range(1));
  const int instructions = static_cast<int>(state.range(2));
  const std::string text = GenerateProgram(vertex, instructions);
  for (auto _ : state) {
    ResultBuffer* tokens = nullptr;
    ResultBuffer* messages = nullptr;
    const HRESULT hr = AssembleFromText(text.data(), static_cast<UINT>(text.size()), nullptr,
                                        nullptr, flags, &tokens, &messages);
    if (messages != nullptr) messages->Release();
    if (hr != S_OK) {
      state.SkipWithError("assembly failed");
      break;
    }
    tokens->Release();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(instructions), benchmark::Counter::kIsIterationInvariantRate);
}

void AssembleArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"vs", "flags", "instructions"});
  for (int vertex : {1, 0}) {
    for (DWORD flags :
         {AssembleSkipValidation, DWORD{0}, AssembleDebugInfo | AssembleSkipValidation}) {
      b->Args({vertex, flags, 100000});
    }
    // Twice the input, for the growth check.
    b->Args({vertex, AssembleSkipValidation, 200000});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Assemble)->Apply(AssembleArguments);

}  // namespace
