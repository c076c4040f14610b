/*
 * Compiles a decoded pixel shader into a flat list of steps over rows of lanes, then runs those
 * steps over one span. Builder walks the instructions and gives every distinct value a number,
 * which is its index in rows_. regs maps each register component to the number it currently holds.
 * Make folds constant inputs, reuses identical work and otherwise appends a Step, while Sample
 * appends a texture step whose four result rows live in a kernel-owned PsVector. Compile must
 * succeed before Run or Output are used, and the varying rows it was given are read in place, so
 * they must hold the span's inputs when Run is called.
 */
#include "d3d/soft/shading/ps_span_kernel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>

#include "d3d/shader_instruction_table.h"
#include "d3d/soft/shading/ps_lane_math.h"

namespace d3dsoft {

namespace {

// Scalar instructions read the last swizzled component.
constexpr int kScalarComponent = ScalarReadPosition;
// Marks a register component that nothing has written yet, and a source slot that an operation
// does not use.
constexpr int kNone = -1;

// The kernel's operations: each makes one row from up to six rows, except
// Sample, which makes four.
enum class Work : std::uint8_t {
  Negate,
  Abs,
  AbsNegate,
  Saturate,
  Frc,
  Add,
  Sub,
  Mul,
  Min,
  Max,
  Mad,
  Lrp,
  Cmp,
  Dot3,
  Dot4,
  Rcp,
  Rsq,
  Exp,
  Log,
  Pow,
  Sample,
};

// The value of one lane; the same expressions as the interpreter's loops.
template <Work W>
float Apply(const float* x) {
  if constexpr (W == Work::Negate) return ps_lane::Modified(PsModifier::Negate, x[0]);
  if constexpr (W == Work::Abs) return ps_lane::Modified(PsModifier::Abs, x[0]);
  if constexpr (W == Work::AbsNegate) return ps_lane::Modified(PsModifier::AbsNegate, x[0]);
  if constexpr (W == Work::Saturate) return ps_lane::Saturated(x[0]);
  if constexpr (W == Work::Frc) return x[0] - std::floor(x[0]);
  if constexpr (W == Work::Add) return x[0] + x[1];
  if constexpr (W == Work::Sub) return x[0] - x[1];
  if constexpr (W == Work::Mul) return x[0] * x[1];
  if constexpr (W == Work::Min) return x[0] < x[1] ? x[0] : x[1];
  if constexpr (W == Work::Max) return x[0] >= x[1] ? x[0] : x[1];
  if constexpr (W == Work::Mad) return x[0] * x[1] + x[2];
  if constexpr (W == Work::Lrp) return x[0] * (x[1] - x[2]) + x[2];
  if constexpr (W == Work::Cmp) return x[0] >= 0.0f ? x[1] : x[2];
  // The products are summed strictly left to right in this one place, so the value folded at
  // compile time and the value computed per lane come out the same.
  if constexpr (W == Work::Dot3 || W == Work::Dot4) {
    float sum = x[0] * x[1];
    sum += x[2] * x[3];
    sum += x[4] * x[5];
    if constexpr (W == Work::Dot4) sum += x[6] * x[7];
    return sum;
  }
  if constexpr (W == Work::Rcp) return ps_lane::Reciprocal(x[0], x[0]);
  if constexpr (W == Work::Rsq) return ps_lane::ReciprocalSqrt(x[0], x[0]);
  if constexpr (W == Work::Exp) return ps_lane::Exp2(x[0], x[0]);
  if constexpr (W == Work::Log) return ps_lane::Log2(x[0], x[0]);
  if constexpr (W == Work::Pow) return ps_lane::Power(x[0], x[1]);
  return 0.0f;  // Sample: the texture's, not computed here
}

// The number of leading `src` slots an operation reads, with operands interleaved in pairs for the
// dot products (a0, b0, a1, b1, …). For example, Dot4 reads 8 and Frc reads 1; Make relies on this
// count to blank the unused slots.
constexpr int SourceCountOf(Work work) {
  switch (work) {
    case Work::Add:
    case Work::Sub:
    case Work::Mul:
    case Work::Min:
    case Work::Max:
    case Work::Pow:
      return 2;
    case Work::Mad:
    case Work::Lrp:
    case Work::Cmp:
      return 3;
    case Work::Dot3:
      return 6;
    case Work::Dot4:
      return 8;
    default:
      return 1;
  }
}

// One loop over the lanes, the operation fixed at compile time so that it
// vectorises; a whole row of lanes, the common case, has a fixed count.
template <Work W, int kCount>
void Lanes(float* out, int count, const std::array<const float*, 8>& in) {
  constexpr int kSources = SourceCountOf(W);
  // A kCount of 0 means the lane count is only known at run time.
  const int lanes = kCount > 0 ? kCount : count;
  for (int i = 0; i < lanes; ++i) {
    float lane[kSources];
    // Gathers lane i of every source row into a small fixed-size array, so Apply indexes it the
    // same way Evaluate does when folding.
    for (int s = 0; s < kSources; ++s) lane[s] = in[static_cast<std::size_t>(s)][i];
    out[i] = Apply<W>(lane);
  }
}

// Calls `visit` with the operation as a compile-time constant.
template <typename Visit>
auto Dispatch(Work work, Visit visit) {
  using enum Work;
  // Sample has no case that returns inside the switch, so it falls through to the last call; as a
  // result every path returns the same type.
  switch (work) {
    case Negate:
      return visit.template operator()<Negate>();
    case Abs:
      return visit.template operator()<Abs>();
    case AbsNegate:
      return visit.template operator()<AbsNegate>();
    case Saturate:
      return visit.template operator()<Saturate>();
    case Frc:
      return visit.template operator()<Frc>();
    case Add:
      return visit.template operator()<Add>();
    case Sub:
      return visit.template operator()<Sub>();
    case Mul:
      return visit.template operator()<Mul>();
    case Min:
      return visit.template operator()<Min>();
    case Max:
      return visit.template operator()<Max>();
    case Mad:
      return visit.template operator()<Mad>();
    case Lrp:
      return visit.template operator()<Lrp>();
    case Cmp:
      return visit.template operator()<Cmp>();
    case Dot3:
      return visit.template operator()<Dot3>();
    case Dot4:
      return visit.template operator()<Dot4>();
    case Rcp:
      return visit.template operator()<Rcp>();
    case Rsq:
      return visit.template operator()<Rsq>();
    case Exp:
      return visit.template operator()<Exp>();
    case Log:
      return visit.template operator()<Log>();
    case Pow:
      return visit.template operator()<Pow>();
    case Sample:
      break;
  }
  return visit.template operator()<Sample>();
}

// Folding goes through the same Apply as the lane loops, so a folded constant equals what a step
// would have computed.
float Evaluate(Work work, const float* x) {
  return Dispatch(work, [x]<Work W>() { return Apply<W>(x); });
}

// Full spans use the instantiation with a fixed trip count, and partial spans use the one with a
// run-time count, so each operation is compiled twice.
void RunWork(Work work, float* out, int count, const std::array<const float*, 8>& in) {
  if (count == kPsLanes)
    return Dispatch(work, [&]<Work W>() { Lanes<W, kPsLanes>(out, count, in); });
  Dispatch(work, [&]<Work W>() { Lanes<W, 0>(out, count, in); });
}

// Fetch calls this only for modifiers other than None; every modifier except Negate and Abs
// becomes AbsNegate.
Work WorkOfModifier(PsModifier modifier) {
  switch (modifier) {
    case PsModifier::Negate:
      return Work::Negate;
    case PsModifier::Abs:
      return Work::Abs;
    default:
      return Work::AbsNegate;
  }
}

}  // namespace

struct PsSpanKernel::Step {
  Work work = Work::Add;
  // For Sample, the four result rows get consecutive numbers from `dest` to `dest + 3`, so `dest +
  // 3` is the alpha row.
  int dest = kNone;  // value number; Sample: the first of four
  // Unused slots stay kNone, which is what keeps Compile from resolving them and Reads from
  // matching them.
  std::array<int, 8> src{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  std::uint8_t sampler = 0;
  // Set only for a texld whose coordinate is a plain texcoord input; otherwise null.
  const float* ddy = nullptr;
  // Points into the kernel's samples_ deque, whose element addresses survive later appends; the
  // PsVector's rows are the result rows.
  PsVector* sample = nullptr;
  // The default of true is replaced at the end of Compile, once every step and the output are
  // known.
  bool readsAlpha = true;  // Sample: whether any later work reads the texel's alpha
  // The rows of dest and src, found once the program is compiled.
  float* out = nullptr;
  std::array<const float*, 8> in{};
};

// Follows the program one instruction at a time, giving each distinct value
// a number; `regs` holds the value number of each component of each register.
struct PsSpanKernel::Builder {
  PsSpanKernel& kernel;
  const PsProgram& program;
  const std::vector<PsVector>& uniforms;
  const std::vector<std::array<float, 2>>& ddy;
  // Indexed by register slot, with the same length as the varying vector.
  std::vector<std::array<int, 4>> regs;
  // This vector and `constant` grow with rows_ in NewRow and are indexed by value number.
  std::vector<bool> isConstant;
  std::vector<float> constant;
  // Keyed by bit pattern rather than by value, so 0.0f and -0.0f each get their own row.
  std::map<std::uint32_t, int> constants;  // by bit pattern
  std::map<std::pair<Work, std::array<int, 8>>, int> made;

  // Pushes to all three parallel vectors together, so one index is valid for all of them.
  int NewRow(float* row, bool known, float value) {
    kernel.rows_.push_back(row);
    isConstant.push_back(known);
    constant.push_back(value);
    return static_cast<int>(kernel.rows_.size() - 1);
  }

  // Fills a whole row with the value once; later requests for the same bits return the same
  // number.
  int Constant(float value) {
    const auto found = constants.find(std::bit_cast<std::uint32_t>(value));
    if (found != constants.end()) return found->second;
    float* row = kernel.computed_.emplace_back().v;
    std::fill_n(row, kPsLanes, value);
    const int number = NewRow(row, true, value);
    constants.emplace(std::bit_cast<std::uint32_t>(value), number);
    return number;
  }

  // The value of `work` over the values `src`: folded when every one is a
  // constant, shared when made before.
  int Make(Work work, std::array<int, 8> src) {
    const int sources = SourceCountOf(work);
    // Blanks the slots past the operation's source count. Callers pass short lists such as
    // {number}, which zero-fill the rest, and 0 is itself a valid value number.
    for (int s = sources; s < 8; ++s) src[static_cast<std::size_t>(s)] = kNone;
    const auto key = std::make_pair(work, src);
    const auto found = made.find(key);
    if (found != made.end()) return found->second;
    // Folds only when every used source is a constant. For example, Add over rows holding 1 and 2
    // becomes Constant(3), which may reuse an existing row of 3.
    bool folds = true;
    float lane[8] = {};
    for (int s = 0; s < sources; ++s) {
      const auto number = static_cast<std::size_t>(src[static_cast<std::size_t>(s)]);
      folds = folds && isConstant[number];
      lane[s] = constant[number];
    }
    int number = kNone;
    if (folds) {
      number = Constant(Evaluate(work, lane));
    } else {
      // Steps are appended in instruction order, so every source row is computed before any step
      // that reads it.
      number = NewRow(kernel.computed_.emplace_back().v, false, 0.0f);
      Step step;
      step.work = work;
      step.dest = number;
      step.src = src;
      kernel.steps_.push_back(step);
    }
    // Folded and computed results are both remembered, so the same work over the same numbers
    // returns the earlier number.
    made.emplace(key, number);
    return number;
  }

  // The four value numbers an operand reads, swizzled and modified; false
  // for a component read before anything wrote it.
  bool Fetch(const PsOperand& operand, std::array<int, 4>& out) {
    for (int k = 0; k < 4; ++k) {
      const std::uint8_t from = operand.swizzle[static_cast<std::size_t>(k)];
      int number = kNone;
      if (operand.uniform) {
        // A uniform component becomes a compile-time constant taken from its first lane, so
        // arithmetic on uniforms folds.
        number = Constant(uniforms[operand.slot].c[from][0]);
      } else {
        number = regs[operand.slot][from];
      }
      // Reading a component that nothing has written makes the whole program uncompilable.
      if (number == kNone) return false;
      if (operand.modifier != PsModifier::None) {
        // The modifier becomes its own shared value, so the same modified operand read twice makes
        // only one row.
        number = Make(WorkOfModifier(operand.modifier), {number});
      }
      out[static_cast<std::size_t>(k)] = number;
    }
    return true;
  }

  bool Sample(const PsInstruction& ins, const std::array<int, 4>& coord,
              std::array<int, 4>& result) {
    // Every texld creates a new step and result rows; sampling is never shared through `made`.
    if (ins.op != PsOp::Texld) return false;
    const PsOperand& from = ins.src[0];
    bool texcoord = false;
    for (int slot : program.texcoordSlot) texcoord = texcoord || (slot >= 0 && slot == from.slot);
    // The ddy pair is only passed on when the coordinate is an unmodified texcoord input whose
    // first two swizzle positions are x and y.
    const bool plainTexcoord = !from.uniform && texcoord && from.modifier == PsModifier::None &&
                               from.swizzle[0] == 0 && from.swizzle[1] == 1;
    Step step;
    step.work = Work::Sample;
    step.sampler = ins.sampler;
    step.ddy = plainTexcoord ? ddy[from.slot].data() : nullptr;
    step.sample = &kernel.samples_.emplace_back();
    for (int k = 0; k < 4; ++k) {
      // The coordinate numbers go into src, so Reads and the row resolution in Compile treat them
      // like any other sources.
      step.src[static_cast<std::size_t>(k)] = coord[static_cast<std::size_t>(k)];
      const int number = NewRow(step.sample->c[k], false, 0.0f);
      if (k == 0) step.dest = number;
      result[static_cast<std::size_t>(k)] = number;
    }
    kernel.steps_.push_back(step);
    return true;
  }

  // The value numbers of the destination's four components after `ins`
  // (unwritten ones as they were); false when the kernel cannot run it.
  bool Results(const PsInstruction& ins, const std::array<std::array<int, 4>, 3>& s,
               std::array<int, 4>& result) {
    // Applies the work per component, with component c of each source. For ops with fewer sources,
    // Make discards the extra slots.
    const auto each = [&](Work work) {
      for (int k = 0; k < 4; ++k) {
        const auto c = static_cast<std::size_t>(k);
        result[c] = Make(work, {s[0][c], s[1][c], s[2][c]});
      }
    };
    // Replicates one value number into all four components, which is how a dot product or scalar
    // result moves no data.
    const auto all = [&](int number) { result.fill(number); };
    // Scalar ops take the component at the scalar read position of the swizzled source.
    constexpr auto w = static_cast<std::size_t>(kScalarComponent);
    switch (ins.op) {
      case PsOp::Mov:
        // A move only copies value numbers; no step is made.
        result = s[0];
        return true;
      case PsOp::Add:
        return each(Work::Add), true;
      case PsOp::Sub:
        return each(Work::Sub), true;
      case PsOp::Mul:
        return each(Work::Mul), true;
      case PsOp::Mad:
        return each(Work::Mad), true;
      case PsOp::Min:
        return each(Work::Min), true;
      case PsOp::Max:
        return each(Work::Max), true;
      case PsOp::Abs:
        return each(Work::Abs), true;
      case PsOp::Frc:
        return each(Work::Frc), true;
      case PsOp::Lrp:
        return each(Work::Lrp), true;
      case PsOp::Cmp:
        return each(Work::Cmp), true;
      case PsOp::Dp3:
        return all(Make(Work::Dot3, {s[0][0], s[1][0], s[0][1], s[1][1], s[0][2], s[1][2]})), true;
      case PsOp::Dp4:
        return all(Make(Work::Dot4,
                        {s[0][0], s[1][0], s[0][1], s[1][1], s[0][2], s[1][2], s[0][3], s[1][3]})),
               true;
      case PsOp::Rcp:
        return all(Make(Work::Rcp, {s[0][w]})), true;
      case PsOp::Rsq:
        return all(Make(Work::Rsq, {s[0][w]})), true;
      case PsOp::Exp:
        return all(Make(Work::Exp, {s[0][w]})), true;
      case PsOp::Log:
        return all(Make(Work::Log, {s[0][w]})), true;
      case PsOp::Pow:
        return all(Make(Work::Pow, {s[0][w], s[1][w]})), true;
      case PsOp::Texld:
        return Sample(ins, s[0], result);
      // Any other op makes Compile return false.
      default:
        return false;
    }
  }

  bool Follow(const PsInstruction& ins) {
    std::array<std::array<int, 4>, 3> sources{};
    for (auto& source : sources) source.fill(kNone);
    // All sources are fetched before the destination is updated, so an instruction that reads its
    // own destination sees the old values.
    for (int s = 0; s < ins.sourceCount; ++s) {
      if (!Fetch(ins.src[static_cast<std::size_t>(s)], sources[static_cast<std::size_t>(s)])) {
        return false;
      }
    }
    std::array<int, 4> result{};
    if (!Results(ins, sources, result)) return false;
    std::array<int, 4>& dest = regs[ins.dest];
    for (int k = 0; k < 4; ++k) {
      // Components outside the write mask keep the value numbers they held before.
      if (!(ins.mask & (1u << k))) continue;
      const auto c = static_cast<std::size_t>(k);
      // Saturation is a separate shared value, so a saturated dot product still makes a single
      // Saturate row.
      dest[c] = ins.saturate ? Make(Work::Saturate, {result[c]}) : result[c];
    }
    return true;
  }
};

PsSpanKernel::PsSpanKernel() = default;

PsSpanKernel::~PsSpanKernel() = default;

bool PsSpanKernel::Compile(const PsProgram& program, const std::vector<PsVector>& uniforms,
                           std::vector<PsVector>& varying,
                           const std::vector<std::array<float, 2>>& ddy) {
  // Clears everything from any earlier compile, so one kernel can be compiled again for each draw.
  steps_.clear();
  rows_.clear();
  computed_.clear();
  samples_.clear();
  std::fill(std::begin(output_), std::end(output_), kNone);
  Builder builder{*this, program, uniforms, ddy, {}, {}, {}, {}, {}};
  builder.regs.assign(varying.size(), {kNone, kNone, kNone, kNone});
  // Input components are the rows of `varying` themselves, with no copy, which is why those rows
  // must be filled before Run.
  const auto input = [&](int slot) {
    if (slot < 0) return;
    for (int k = 0; k < 4; ++k) {
      builder.regs[static_cast<std::size_t>(slot)][static_cast<std::size_t>(k)] =
          builder.NewRow(varying[static_cast<std::size_t>(slot)].c[k], false, 0.0f);
    }
  };
  for (int slot : program.texcoordSlot) input(slot);
  for (int slot : program.colorSlot) input(slot);
  for (int slot : program.zeroedSlots)
    builder.regs[static_cast<std::size_t>(slot)].fill(builder.Constant(0.0f));
  for (const PsInstruction& ins : program.code) {
    if (!builder.Follow(ins)) return false;
  }
  if (program.colorOutSlot >= 0) {
    for (int k = 0; k < 4; ++k) {
      output_[k] =
          builder.regs[static_cast<std::size_t>(program.colorOutSlot)][static_cast<std::size_t>(k)];
      // A colour output component that was never written makes the program uncompilable.
      if (output_[k] == kNone) return false;
    }
  }
  // Resolves value numbers to row pointers once all rows exist. readsAlpha can only be decided
  // here, once the whole step list and the output are known.
  for (Step& step : steps_) {
    step.out = rows_[static_cast<std::size_t>(step.dest)];
    for (std::size_t s = 0; s < step.in.size(); ++s) {
      if (step.src[s] != kNone) step.in[s] = rows_[static_cast<std::size_t>(step.src[s])];
    }
    if (step.work == Work::Sample) step.readsAlpha = Reads(step.dest + 3);
  }
  return true;
}

// Scans every step's sources and the four output numbers. The cost is linear in the number of
// steps, and the scan runs once per Sample step during Compile.
bool PsSpanKernel::Reads(int number) const {
  if (std::find(std::begin(output_), std::end(output_), number) != std::end(output_)) return true;
  return std::any_of(steps_.begin(), steps_.end(), [number](const Step& step) {
    return std::find(step.src.begin(), step.src.end(), number) != step.src.end();
  });
}

void PsSpanKernel::Run(const PsTextureSource& textures, int count) {
  // Steps run in list order, which is also dependency order; `count` lanes of each row are
  // computed.
  for (const Step& step : steps_) {
    if (step.work == Work::Sample) {
      const float* const coord[4] = {step.in[0], step.in[1], step.in[2], step.in[3]};
      textures.Sample(step.sampler, coord, count, 0.0f, step.ddy, step.readsAlpha, *step.sample);
    } else {
      RunWork(step.work, step.out, count, step.in);
    }
  }
}

}  // namespace d3dsoft
