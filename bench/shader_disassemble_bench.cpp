// Disassembling the token stream of a generated 100,000-instruction vs_3_0
// program, beside assembling the same program, in instructions per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/shader_program.h"
#include "include/assemble_from_text.h"
#include "include/disassemble_tokens.h"

namespace {

// Both benchmarks share one generated vs_3_0 program text, built on first use. The disassembly
// benchmark assembles it once, outside the timed loop, and copies the tokens into its own vector
// before releasing the buffer. It then times only DisassembleTokens on that copy. Both benchmarks
// report 100,000 instructions per iteration as a rate, so the two can be compared directly.
constexpr int Vs30 = 0;
constexpr int Instructions = 100000;

const std::string& ProgramText() {
  static const std::string text = GenerateProgram(Vs30, Instructions);
  return text;
}

void CountInstructions(benchmark::State& state) {
  // kIsIterationInvariantRate multiplies the value by the iteration count and divides by the
  // elapsed time.
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(Instructions), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AssembleVs30(benchmark::State& state) {
  const std::string& text = ProgramText();
  for (auto _ : state) {
    ResultBuffer* tokens = nullptr;
    if (AssembleFromText(text.data(), static_cast<UINT>(text.size()), nullptr, nullptr,
                         AssembleSkipValidation, &tokens, nullptr) != S_OK) {
      state.SkipWithError("assembly failed");
      break;
    }
    tokens->Release();
  }
  CountInstructions(state);
}

void BM_DisassembleVs30(benchmark::State& state) {
  const std::string& text = ProgramText();
  ResultBuffer* assembled = nullptr;
  if (AssembleFromText(text.data(), static_cast<UINT>(text.size()), nullptr, nullptr,
                       AssembleSkipValidation, &assembled, nullptr) != S_OK) {
    state.SkipWithError("assembly failed");
    // Returning before the loop leaves the benchmark marked as errored with no iterations.
    return;
  }
  // GetSize is in bytes, and each token is one 4-byte DWORD.
  std::vector<DWORD> tokens(assembled->GetSize() / 4);
  std::memcpy(tokens.data(), assembled->GetData(), tokens.size() * 4);
  assembled->Release();
  for (auto _ : state) {
    ResultBuffer* disassembly = nullptr;
    if (DisassembleTokens(tokens.data(), static_cast<UINT>(tokens.size()), 0, &disassembly,
                          nullptr) != S_OK) {
      state.SkipWithError("disassembly failed");
      break;
    }
    disassembly->Release();
  }
  // Bytes processed are the token bytes read by each disassembly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tokens.size() * 4));
  CountInstructions(state);
}

BENCHMARK(BM_AssembleVs30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisassembleVs30)->Unit(benchmark::kMillisecond);

}  // namespace
