// Assembling a generated program of many instructions (mixed arithmetic,
// relative addressing, macros), as vertex and pixel shader, with and without
// validation and debug information. The runtime's validator allows 512
// instructions in vs_3_0 and ps_3_0, so the validated runs use the software
// versions vs_3_sw and ps_3_sw of the same program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/shader_program.h"
#include "include/assemble_from_text.h"

namespace {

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
