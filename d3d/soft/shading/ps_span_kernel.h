// A decoded pixel shader compiled for one draw into straight-line work over
// rows of lanes. Compiling follows the value each component of each register
// holds: a copy or a replicate swizzle moves no data, components holding the
// same value share one row (the four results of a dot product), operations
// on constants are done once, and an operation whose inputs were already
// combined the same way is not repeated. What is left runs as one loop over
// the lanes per operation, with the interpreter's arithmetic, so the results
// are the interpreter's to the bit.
#pragma once

#include <deque>
#include <vector>

#include "d3d/soft/shading/ps_machine.h"

namespace d3dsoft {

class PsSpanKernel {
 public:
  PsSpanKernel();
  ~PsSpanKernel();
  PsSpanKernel(const PsSpanKernel&) = delete;
  PsSpanKernel& operator=(const PsSpanKernel&) = delete;

  // Compiles `program`, whose inputs the machine's varying rows hold and
  // whose constant values are `uniforms`; false (nothing to run) when the
  // program uses what the kernel does not compile (texkill, projected or
  // biased lookups, cross products, normalisation, sine and cosine, dp2add)
  // or reads a component before anything wrote it.
  bool Compile(const PsProgram& program, const std::vector<PsVector>& uniforms,
               std::vector<PsVector>& varying, const std::vector<std::array<float, 2>>& ddy);

  void Run(const PsTextureSource& textures, int count);

  // The row of component k of the colour output.
  const float* Output(int k) const { return rows_[static_cast<std::size_t>(output_[k])]; }

 private:
  struct Step;
  struct Builder;

  // Whether a step or the output reads value `number`.
  bool Reads(int number) const;

  struct alignas(64) Row {
    float v[kPsLanes];
  };

  std::vector<Step> steps_;
  std::vector<float*> rows_;  // by value number
  std::deque<Row> computed_;  // stable addresses
  std::deque<PsVector> samples_;
  int output_[4] = {};
};

}  // namespace d3dsoft
