// Runs a decoded pixel shader over a span of up to kPsLanes pixels at once.
// Registers are held structure-of-arrays: one row of lanes per component, so
// each instruction is a few loops over whole rows that the compiler vectorises.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "d3d/soft/shading/ps_program.h"

namespace d3dsoft {

constexpr int kPsLanes = 64;

struct alignas(64) PsVector {
  float c[4][kPsLanes];
};

// Texture lookups of texld. The sampler reads coord[0..2] for count lanes and
// writes the texel colour into out. ddy, when not null, is the change of the
// (u, v) coordinate from one row to the next; otherwise the sampler estimates
// it from the change along the span. When nothing reads the texel's alpha
// (readsAlpha false), the sampler may leave out.c[3] unwritten.
class PsTextureSource {
 public:
  virtual void Sample(unsigned sampler, const float* const coord[4], int count, float lodBias,
                      const float* ddy, bool readsAlpha, PsVector& out) const = 0;

 protected:
  ~PsTextureSource() = default;
};

class PsSpanKernel;

class PsMachine {
 public:
  PsMachine();
  ~PsMachine();
  PsMachine(const PsMachine&) = delete;
  PsMachine& operator=(const PsMachine&) = delete;

  // Binds the program and its constant values (the device's c0..c31);
  // done once per draw. The program is compiled into a span kernel where
  // it can be, unless `interpretOnly` (the two give the same results).
  void Prepare(const PsProgram& program, const float (*constants)[4], bool interpretOnly = false);
  bool Compiled() const { return compiled_; }

  // The register file: inputs are written here before Run, the colour
  // output read after it.
  PsVector& Varying(int slot) { return varying_[slot]; }
  // Row-to-row change of a texture coordinate input slot, for mip selection.
  std::array<float, 2>& Ddy(int slot) { return ddy_[slot]; }
  // Lanes that texkill cancelled read 0, the others 1.
  const float* Alive() const { return alive_; }

  void Run(const PsTextureSource& textures, int count);

  // Component k of the colour output after Run; components may share a row.
  const float* ColorOutput(int k) const;

 private:
  void FoldUniformModifiers();
  void Execute(const PsInstruction& ins, const std::array<int, 3>& folded,
               const PsTextureSource& textures, int count);
  void Fetch(const PsOperand& operand, int index, int folded, int count, const float* out[4]);
  bool Aliased(const PsInstruction& ins) const;
  void Sample(const PsInstruction& ins, const float* const src[4], const PsTextureSource& textures,
              int count, PsVector& target);
  void Kill(const PsInstruction& ins, const float* const src[4], int count);

  const PsProgram* program_ = nullptr;
  std::unique_ptr<PsSpanKernel> kernel_;
  bool compiled_ = false;
  std::vector<PsVector> varying_;
  std::vector<PsVector> uniform_;
  // Constant sources with a modifier, swizzled and modified at Prepare;
  // foldedSlot_[instruction][source] indexes folded_, or is -1.
  std::vector<PsVector> folded_;
  std::vector<std::array<int, 3>> foldedSlot_;
  std::vector<char> aliased_;  // per instruction: results go through result_
  std::vector<std::array<float, 2>> ddy_;
  std::vector<char> isTexcoord_;
  PsVector modified_[3];
  PsVector result_;
  alignas(64) float alive_[kPsLanes];
  alignas(64) float scratch_[kPsLanes];
};

}  // namespace d3dsoft
