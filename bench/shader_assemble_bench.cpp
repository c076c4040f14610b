// Assembling a generated program of many instructions (mixed arithmetic,
// relative addressing, macros), as vertex and pixel shader, with and without
// validation and debug information. The runtime's validator allows 512
// instructions in vs_3_0 and ps_3_0, so the validated runs use the software
// versions vs_3_sw and ps_3_sw of the same program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "include/assemble_from_text.h"

namespace {

const char* const Versions[] = {"vs_3_0", "ps_3_0", "vs_3_sw", "ps_3_sw"};

// A register name such as r7 or c120.
std::string Register(char kind, int number) {
  std::string name(1, kind);
  name += std::to_string(number);
  return name;
}

// The body is the same for every version; only the relative operand differs,
// since pixel shaders index their inputs with aL and take no constant index.
std::string GenerateProgram(int version, int instructions) {
  const bool vertex = version % 2 == 0;
  std::string text = std::string(Versions[version]) + "\n";
  text += vertex
              ? "#define REL(k) c[a0.x + k]\ndcl_position v0\ndcl_texcoord0 v1\nmova a0.x, c0.x\n"
              : "#define REL(k) v[aL + k]\ndcl_texcoord0 v0\ndcl_texcoord1 v1\n";
  text += "#define MADD(d, a, b, c) mad d, a, b, c\n#define BIAS 1\n";
  for (int i = 0; i < 32; ++i) text += "mov " + Register('r', i) + ", c0\n";
  for (int i = 0; i < instructions; ++i) {
    const std::string r = Register('r', i % 32);
    const std::string s = Register('r', (i * 7 + 3) % 32);
    const std::string c = Register('c', i % 200);
    switch (i % 8) {
      case 0:
        text += "mov " + r + ", " + c + "\n";
        break;
      case 1:
        text += "add " + r + ".xyz, " + s + ", -" + c + ".yzwx\n";
        break;
      case 2:
        text += "MADD(" + r + ", " + s + ", " + c + ", REL(" + std::to_string(i % 2) + "))\n";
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
  if (!vertex) text += "mov oC0, r0\n";
  return text;
}

void BM_Assemble(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  const auto flags = static_cast<DWORD>(state.range(1));
  const int instructions = static_cast<int>(state.range(2));
  const std::string text = GenerateProgram(version, instructions);
  state.SetLabel(Versions[version]);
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
  b->ArgNames({"version", "flags", "instructions"});
  for (int version : {0, 1}) {
    b->Args({version, AssembleSkipValidation, 100000});
    b->Args({version, AssembleSkipValidation | AssembleDebugInfo, 100000});
    // Twice the input, for the growth check.
    b->Args({version, AssembleSkipValidation, 200000});
  }
  for (int version : {2, 3}) {
    b->Args({version, AssembleSkipValidation, 100000});
    b->Args({version, 0, 100000});
    b->Args({version, AssembleDebugInfo, 100000});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Assemble)->Apply(AssembleArguments);

}  // namespace
