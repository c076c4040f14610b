/*
 * Interprets a decoded pixel shader over up to kPsLanes pixels at once. Every register is held as
 * four component rows of per-lane values, and a swizzle is applied by choosing which row each
 * component points to. Prepare must come first: it binds the program, broadcasts uniforms across
 * all lanes, folds modified uniform sources into folded_, marks which instructions need a separate
 * result set (aliased_), and, unless asked only to interpret, tries to compile the program into
 * the span kernel. Run then either runs the kernel or walks the instructions through Execute.
 * ColorOutput reads the result of whichever path Run took.
 */
#include "d3d/soft/shading/ps_machine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "d3d/shader_instruction_table.h"
#include "d3d/soft/shading/ps_lane_math.h"
#include "d3d/soft/shading/ps_span_kernel.h"

namespace d3dsoft {

namespace {

// Scalar instructions read the last swizzled component (a replicate swizzle
// makes them all equal).
constexpr int kScalarComponent = ScalarReadPosition;

using Rows = const float* const*;

// Skips the copy when the source row is the destination row, as with an identity-swizzled mov of a
// register onto itself.
void Copy(float* d, const float* a, int n) {
  if (d != a) std::memmove(d, a, sizeof(float) * static_cast<std::size_t>(n));
}

// Despite its parameter name, this copies a per-lane row, not one broadcast value.
void Fill(float* d, const float* scalar, int n) {
  for (int i = 0; i < n; ++i) d[i] = scalar[i];
}

template <typename Op>
void Unary(unsigned mask, Rows a, float* const* d, int n, Op op) {
  for (int k = 0; k < 4; ++k) {
    if (!(mask & (1u << k))) continue;
    const float* x = a[k];
    float* out = d[k];
    for (int i = 0; i < n; ++i) out[i] = op(x[i]);
  }
}

template <typename Op>
void Binary(unsigned mask, Rows a, Rows b, float* const* d, int n, Op op) {
  for (int k = 0; k < 4; ++k) {
    if (!(mask & (1u << k))) continue;
    const float* x = a[k];
    const float* y = b[k];
    float* out = d[k];
    for (int i = 0; i < n; ++i) out[i] = op(x[i], y[i]);
  }
}

template <typename Op>
void Ternary(unsigned mask, Rows a, Rows b, Rows c, float* const* d, int n, Op op) {
  for (int k = 0; k < 4; ++k) {
    if (!(mask & (1u << k))) continue;
    const float* x = a[k];
    const float* y = b[k];
    const float* z = c[k];
    float* out = d[k];
    for (int i = 0; i < n; ++i) out[i] = op(x[i], y[i], z[i]);
  }
}

template <typename Op>
void Scalar(unsigned mask, Rows a, Rows b, float* scratch, float* const* d, int n, Op op) {
  const float* x = a[kScalarComponent];
  const float* y = b ? b[kScalarComponent] : x;
  for (int i = 0; i < n; ++i) scratch[i] = op(x[i], y[i]);
  for (int k = 0; k < 4; ++k) {
    if (mask & (1u << k)) Fill(d[k], scratch, n);
  }
}

// Sums the first `components` products, so dp3 uses x, y, z and dp4 adds w. The sum goes to
// scratch first and is then copied into every masked component.
void Dot(unsigned mask, Rows a, Rows b, int components, float* scratch, float* const* d, int n) {
  for (int i = 0; i < n; ++i) scratch[i] = a[0][i] * b[0][i];
  for (int k = 1; k < components; ++k) {
    for (int i = 0; i < n; ++i) scratch[i] += a[k][i] * b[k][i];
  }
  for (int k = 0; k < 4; ++k) {
    if (mask & (1u << k)) Fill(d[k], scratch, n);
  }
}

// The sum of two products plus c's scalar component is built in scratch first, so sources in the
// destination register are read before any write.
void Dp2Add(unsigned mask, Rows a, Rows b, Rows c, float* scratch, float* const* d, int n) {
  for (int i = 0; i < n; ++i) {
    scratch[i] = a[0][i] * b[0][i] + a[1][i] * b[1][i] + c[kScalarComponent][i];
  }
  for (int k = 0; k < 4; ++k) {
    if (mask & (1u << k)) Fill(d[k], scratch, n);
  }
}

// Writes only x, y and z, so a mask bit for w is ignored. Component k uses the next two
// cyclically: for k=0, p=1 and q=2 give a.y*b.z - a.z*b.y. Each component reads sources that
// earlier components may already have written.
void Cross(unsigned mask, Rows a, Rows b, float* const* d, int n) {
  for (int k = 0; k < 3; ++k) {
    if (!(mask & (1u << k))) continue;
    const int p = (k + 1) % 3;
    const int q = (k + 2) % 3;
    for (int i = 0; i < n; ++i) d[k][i] = a[p][i] * b[q][i] - a[q][i] * b[p][i];
  }
}

void Normalize(unsigned mask, Rows a, float* scratch, float* const* d, int n) {
  for (int i = 0; i < n; ++i) {
    // The length uses x, y and z only. w is scaled by the same factor if the mask includes it.
    const float length2 = a[0][i] * a[0][i] + a[1][i] * a[1][i] + a[2][i] * a[2][i];
    // A zero vector scales by FLT_MAX instead of dividing by zero, so its zero components stay 0.
    scratch[i] = length2 > 0.0f ? 1.0f / std::sqrt(length2) : FLT_MAX;
  }
  for (int k = 0; k < 4; ++k) {
    if (!(mask & (1u << k))) continue;
    for (int i = 0; i < n; ++i) d[k][i] = a[k][i] * scratch[i];
  }
}

// cos goes to x and sin to y. z and w are never written.
void SinCos(unsigned mask, Rows a, float* const* d, int n) {
  const float* x = a[kScalarComponent];
  if (mask & 1u) {
    for (int i = 0; i < n; ++i) d[0][i] = std::cos(x[i]);
  }
  if (mask & 2u) {
    for (int i = 0; i < n; ++i) d[1][i] = std::sin(x[i]);
  }
}

// Any modifier other than Negate or Abs takes the default branch as abs-then-negate. Both callers
// skip None before reaching here.
void ApplyModifier(PsModifier modifier, const float* const from[4], int n, float* const to[4]) {
  for (int k = 0; k < 4; ++k) {
    const float* x = from[k];
    float* out = to[k];
    switch (modifier) {
      case PsModifier::Negate:
        for (int i = 0; i < n; ++i) out[i] = -x[i];
        break;
      case PsModifier::Abs:
        for (int i = 0; i < n; ++i) out[i] = std::fabs(x[i]);
        break;
      default:
        for (int i = 0; i < n; ++i) out[i] = -std::fabs(x[i]);
        break;
    }
  }
}

void Saturate(float* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = ps_lane::Saturated(d[i]);
}

}  // namespace

// The span kernel is made with the first shader: draws without one allocate
// nothing.
PsMachine::PsMachine() = default;

PsMachine::~PsMachine() = default;

// constants must have a row for every constantRegister a uniform names. Uniforms without one take
// their inline value.
void PsMachine::Prepare(const PsProgram& program, const float (*constants)[4], bool interpretOnly) {
  program_ = &program;
  varying_.resize(static_cast<std::size_t>(program.varyingSlots));
  uniform_.resize(program.uniforms.size());
  // ddy_ is cleared here for every slot. Texcoord slots are flagged so Sample can tell a plain
  // texcoord read, and a slot of -1 means that texcoord is unused.
  ddy_.assign(static_cast<std::size_t>(program.varyingSlots), {0.0f, 0.0f});
  isTexcoord_.assign(static_cast<std::size_t>(program.varyingSlots), 0);
  for (int slot : program.texcoordSlot) {
    if (slot >= 0) isTexcoord_[static_cast<std::size_t>(slot)] = 1;
  }
  for (std::size_t u = 0; u < program.uniforms.size(); ++u) {
    const PsUniform& source = program.uniforms[u];
    const float* value =
        source.constantRegister >= 0 ? constants[source.constantRegister] : source.value.data();
    // Each uniform component is repeated across all kPsLanes lanes, so uniform rows read like
    // varying rows.
    for (int k = 0; k < 4; ++k) std::fill_n(uniform_[u].c[k], kPsLanes, value[k]);
  }
  // Must follow the broadcast above, because folding reads uniform_.
  FoldUniformModifiers();
  aliased_.clear();
  // One flag per instruction, in program order, so Execute can index it by the instruction's
  // position.
  for (const PsInstruction& ins : program.code) aliased_.push_back(Aliased(ins) ? 1 : 0);
  // The kernel is created on the first Prepare that allows compiling and reused afterwards.
  if (!interpretOnly && !kernel_) kernel_ = std::make_unique<PsSpanKernel>();
  // When interpretOnly is set, the short circuit keeps kernel_ from being touched. A failed
  // Compile leaves Run on the interpreter.
  compiled_ = !interpretOnly && kernel_->Compile(program, uniform_, varying_, ddy_);
  // Every lane starts alive. Kill can only clear lanes.
  std::fill_n(alive_, kPsLanes, 1.0f);
}

// A constant source with a modifier reads the same in every run: it is
// swizzled and modified once here, and Fetch hands out the result.
void PsMachine::FoldUniformModifiers() {
  folded_.clear();
  // Three entries per instruction, one per source position, where -1 means not folded. Each
  // modified uniform source gets its own entry, even if another source has the same one.
  foldedSlot_.assign(program_->code.size(), {-1, -1, -1});
  for (std::size_t n = 0; n < program_->code.size(); ++n) {
    const PsInstruction& ins = program_->code[n];
    for (int s = 0; s < ins.sourceCount; ++s) {
      const PsOperand& operand = ins.src[s];
      if (!operand.uniform || operand.modifier == PsModifier::None) continue;
      const float* rows[4];
      // The swizzle is applied by picking rows. For example, a .yyyy swizzle makes all four
      // pointers name the y row, and the modifier then writes four separate rows.
      for (int k = 0; k < 4; ++k) rows[k] = uniform_[operand.slot].c[operand.swizzle[k]];
      PsVector& value = folded_.emplace_back();
      // These pointers are used before the next emplace_back, because growing folded_ can move
      // earlier entries.
      float* out[4] = {value.c[0], value.c[1], value.c[2], value.c[3]};
      // All kPsLanes lanes are folded because the result is reused by every run, whatever its lane
      // count.
      ApplyModifier(operand.modifier, rows, kPsLanes, out);
      foldedSlot_[n][static_cast<std::size_t>(s)] = static_cast<int>(folded_.size() - 1);
    }
  }
}

void PsMachine::Run(const PsTextureSource& textures, int count) {
  // A negative count becomes 0, and a count above kPsLanes is cut to kPsLanes.
  count = std::clamp(count, 0, kPsLanes);
  if (compiled_) {
    kernel_->Run(textures, count);  // compiled programs cancel no pixel
    return;
  }
  // Lanes killed in an earlier run are revived, and the listed slots are zeroed across every lane
  // before the instructions run in program order.
  std::fill_n(alive_, kPsLanes, 1.0f);
  for (int slot : program_->zeroedSlots) {
    std::memset(varying_[static_cast<std::size_t>(slot)].c, 0, sizeof(PsVector::c));
  }
  for (std::size_t n = 0; n < program_->code.size(); ++n) {
    Execute(program_->code[n], foldedSlot_[n], textures, count);
  }
}

const float* PsMachine::ColorOutput(int k) const {
  if (compiled_) return kernel_->Output(k);
  // Only lanes below the count of the last Run hold fresh values.
  return varying_[static_cast<std::size_t>(program_->colorOutSlot)].c[k];
}

// index chooses a modified_ copy per source position, so two modified sources in one instruction
// do not overwrite each other.
void PsMachine::Fetch(const PsOperand& operand, int index, int folded, int count,
                      const float* out[4]) {
  // A folded uniform wins over everything else and needs no work per run.
  if (folded >= 0) {
    for (int k = 0; k < 4; ++k) out[k] = folded_[static_cast<std::size_t>(folded)].c[k];
    return;
  }
  const PsVector& reg = operand.uniform ? uniform_[operand.slot] : varying_[operand.slot];
  for (int k = 0; k < 4; ++k) out[k] = reg.c[operand.swizzle[k]];
  if (operand.modifier == PsModifier::None) return;
  PsVector& copy = modified_[index];
  float* to[4] = {copy.c[0], copy.c[1], copy.c[2], copy.c[3]};
  // The modifier is applied only to the live lane count, unlike folding, which covers all lanes.
  ApplyModifier(operand.modifier, out, count, to);
  for (int k = 0; k < 4; ++k) out[k] = to[k];
}

// Whether writing the destination while the sources are read can change
// what they read: a source in the destination register read in other
// components than the ones it lands in, or read by an instruction whose
// result the instruction table keeps apart (texture lookups, crs, nrm, sincos).
bool PsMachine::Aliased(const PsInstruction& ins) const {
  for (int s = 0; s < ins.sourceCount; ++s) {
    const PsOperand& source = ins.src[s];
    // Uniforms and modified sources are skipped because they are read from uniform_, folded_ or a
    // modified_ copy, none of which the destination write can reach.
    if (source.uniform || source.slot != ins.dest || source.modifier != PsModifier::None) continue;
    switch (ins.overlap) {
      case ResultOverlap::ComputedFirst:
        continue;  // computed into scratch before anything is written
      case ResultOverlap::PerComponent:
        // Component k reads component swizzle[k]. For example, mask 0x3 with swizzle y, x writes x
        // first and then reads the overwritten x for y, so k=0 with swizzle 1 returns true.
        for (int k = 0; k < 4; ++k) {
          if ((ins.mask & (1u << k)) && source.swizzle[k] != k) return true;
        }
        continue;
      case ResultOverlap::SeparateResult:
        return true;
    }
  }
  return false;
}

// ins must be an element of program_->code, because its aliasing flag is found from its position.
void PsMachine::Execute(const PsInstruction& ins, const std::array<int, 3>& folded,
                        const PsTextureSource& textures, int count) {
  const float* src[3][4] = {};
  for (int s = 0; s < ins.sourceCount; ++s) {
    Fetch(ins.src[s], s, folded[static_cast<std::size_t>(s)], count, src[s]);
  }
  // texkill only clears lanes and writes no register, so it returns before any destination is
  // chosen.
  if (ins.op == PsOp::Texkill) return Kill(ins, src[0], count);

  // Results go to a separate row set when writing the destination could
  // change what the sources read.
  PsVector& destReg = varying_[ins.dest];
  const bool aliased = aliased_[&ins - program_->code.data()] != 0;
  // An aliased instruction computes into result_ and is copied back afterwards, so every source is
  // read before the destination changes.
  PsVector& target = aliased ? result_ : destReg;
  float* dest[4] = {target.c[0], target.c[1], target.c[2], target.c[3]};
  float* scratch = scratch_;
  const unsigned mask = ins.mask;
  const float* const* a = src[0];
  const float* const* b = src[1];
  const float* const* c = src[2];

  switch (ins.op) {
    case PsOp::Mov:
      for (int k = 0; k < 4; ++k) {
        if (mask & (1u << k)) Copy(dest[k], a[k], count);
      }
      break;
    case PsOp::Add:
      Binary(mask, a, b, dest, count, [](float x, float y) { return x + y; });
      break;
    case PsOp::Sub:
      Binary(mask, a, b, dest, count, [](float x, float y) { return x - y; });
      break;
    case PsOp::Mul:
      Binary(mask, a, b, dest, count, [](float x, float y) { return x * y; });
      break;
    case PsOp::Mad:
      Ternary(mask, a, b, c, dest, count, [](float x, float y, float z) { return x * y + z; });
      break;
    case PsOp::Min:
      Binary(mask, a, b, dest, count, [](float x, float y) { return x < y ? x : y; });
      break;
    case PsOp::Max:
      Binary(mask, a, b, dest, count, [](float x, float y) { return x >= y ? x : y; });
      break;
    case PsOp::Abs:
      Unary(mask, a, dest, count, [](float x) { return std::fabs(x); });
      break;
    case PsOp::Frc:
      Unary(mask, a, dest, count, [](float x) { return x - std::floor(x); });
      break;
    case PsOp::Lrp:
      Ternary(mask, a, b, c, dest, count,
              [](float x, float y, float z) { return x * (y - z) + z; });
      break;
    case PsOp::Cmp:
      Ternary(mask, a, b, c, dest, count,
              [](float x, float y, float z) { return x >= 0.0f ? y : z; });
      break;
    case PsOp::Rcp:
      Scalar(mask, a, nullptr, scratch, dest, count, ps_lane::Reciprocal);
      break;
    case PsOp::Rsq:
      Scalar(mask, a, nullptr, scratch, dest, count, ps_lane::ReciprocalSqrt);
      break;
    case PsOp::Exp:
      Scalar(mask, a, nullptr, scratch, dest, count, ps_lane::Exp2);
      break;
    case PsOp::Log:
      Scalar(mask, a, nullptr, scratch, dest, count, ps_lane::Log2);
      break;
    case PsOp::Pow:
      Scalar(mask, a, b, scratch, dest, count, ps_lane::Power);
      break;
    case PsOp::Dp3:
      Dot(mask, a, b, 3, scratch, dest, count);
      break;
    case PsOp::Dp4:
      Dot(mask, a, b, 4, scratch, dest, count);
      break;
    case PsOp::Dp2Add:
      Dp2Add(mask, a, b, c, scratch, dest, count);
      break;
    case PsOp::Crs:
      Cross(mask, a, b, dest, count);
      break;
    case PsOp::Nrm:
      Normalize(mask, a, scratch, dest, count);
      break;
    case PsOp::SinCos:
      SinCos(mask, a, dest, count);
      break;
    case PsOp::Texld:
    case PsOp::Texldp:
    case PsOp::Texldb:
      Sample(ins, a, textures, count, target);
      break;
    case PsOp::Texkill:
      break;
  }

  // Only masked components are copied back and saturated. Saturation is applied to the register
  // itself, after the copy.
  for (int k = 0; k < 4; ++k) {
    if (!(mask & (1u << k))) continue;
    if (aliased) Copy(destReg.c[k], result_.c[k], count);
    if (ins.saturate) Saturate(destReg.c[k], count);
  }
}

void PsMachine::Sample(const PsInstruction& ins, const float* const src[4],
                       const PsTextureSource& textures, int count, PsVector& target) {
  const float* coord[4] = {src[0], src[1], src[2], src[3]};
  float lodBias = 0.0f;
  // texldp divides x, y and z by w into modified_[1] and samples with those quotients.
  if (ins.op == PsOp::Texldp) {
    PsVector& projected = modified_[1];
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < count; ++i) projected.c[k][i] = src[k][i] / src[3][i];
      coord[k] = projected.c[k];
    }
  } else if (ins.op == PsOp::Texldb && count > 0) {
    // texldb takes its bias from lane 0's w alone and applies it to every lane.
    lodBias = src[3][0];
  }
  const PsOperand& from = ins.src[0];
  // The stored ddy of a texcoord slot is passed only when the coordinates are that slot's x and y
  // unchanged. Projected, modified, swizzled or uniform coordinates get none.
  const bool plainTexcoord = !from.uniform && isTexcoord_[from.slot] &&
                             from.modifier == PsModifier::None && ins.op != PsOp::Texldp &&
                             from.swizzle[0] == 0 && from.swizzle[1] == 1;
  const float* ddy = plainTexcoord ? ddy_[from.slot].data() : nullptr;
  // A full write samples straight into the target; Execute has sent it to
  // result_ if the coordinates live there.
  if (ins.mask == 0xF) {
    // A full write samples straight into the target.
    return textures.Sample(ins.sampler, coord, count, lodBias, ddy, true, target);
  }
  // A partial write samples into modified_[2] and copies only the masked components, so unmasked
  // destination components keep their values.
  PsVector& texel = modified_[2];
  textures.Sample(ins.sampler, coord, count, lodBias, ddy, true, texel);
  for (int k = 0; k < 4; ++k) {
    if (ins.mask & (1u << k)) Copy(target.c[k], texel.c[k], count);
  }
}

// A lane dies if any masked component of the source is negative in it. The flag stays cleared
// until the next interpreted Run or Prepare.
void PsMachine::Kill(const PsInstruction& ins, const float* const src[4], int count) {
  for (int k = 0; k < 4; ++k) {
    if (!(ins.mask & (1u << k))) continue;
    for (int i = 0; i < count; ++i) {
      if (src[k][i] < 0.0f) alive_[i] = 0.0f;
    }
  }
}

}  // namespace d3dsoft
