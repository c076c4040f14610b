/*
 * Turns a ps_2_0 token stream into a PsProgram in one forward pass. Run walks the tokens after the
 * version token, skips comment blocks and hands each instruction's parameter tokens to a decoder
 * chosen by opcode; any malformed or unsupported token ends the pass with failure. All decoders
 * share the Decoder's maps: registers get varying slots in first-touch order, constants get
 * uniform slots in first-read order, declarations are recorded so later reads of inputs, texture
 * coordinates and samplers can be checked, and per-temporary write masks reveal reads of unwritten
 * components. Finish, reached only at the end token, resolves constants against def values and
 * lists temporaries that must start at zero.
 */
#include "d3d/soft/shading/ps_program.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "d3d/shader_instruction_table.h"
#include "d3d/shader_version_column.h"
#include "d3d/soft/shading/shader_tokens.h"

namespace d3dsoft {

using namespace shader_tokens;

namespace {

// Register counts of ps_2_0.
constexpr std::uint32_t kTemps = 12;
constexpr std::uint32_t kConsts = 32;
// Only oC0 gets a slot of its own; oC1..oC3 are accepted but written to the scratch slot, so their
// values are dropped.
constexpr std::uint32_t kColorOuts = 4;

// The instructions the interpreter runs as one operation each; their
// operand counts and result overlap come from the instruction table.
struct ArithmeticForm {
  std::uint32_t opcode;
  PsOp op;
};

// An opcode missing from this table and from kMatrix, and not handled by name in
// DecodeInstruction, makes decoding fail.
constexpr ArithmeticForm kArithmetic[] = {
    {D3DSIO_MOV, PsOp::Mov},       {D3DSIO_ADD, PsOp::Add},       {D3DSIO_SUB, PsOp::Sub},
    {D3DSIO_MAD, PsOp::Mad},       {D3DSIO_MUL, PsOp::Mul},       {D3DSIO_RCP, PsOp::Rcp},
    {D3DSIO_RSQ, PsOp::Rsq},       {D3DSIO_DP3, PsOp::Dp3},       {D3DSIO_DP4, PsOp::Dp4},
    {D3DSIO_MIN, PsOp::Min},       {D3DSIO_MAX, PsOp::Max},       {D3DSIO_EXP, PsOp::Exp},
    {D3DSIO_LOG, PsOp::Log},       {D3DSIO_LRP, PsOp::Lrp},       {D3DSIO_FRC, PsOp::Frc},
    {D3DSIO_POW, PsOp::Pow},       {D3DSIO_CRS, PsOp::Crs},       {D3DSIO_ABS, PsOp::Abs},
    {D3DSIO_NRM, PsOp::Nrm},       {D3DSIO_SINCOS, PsOp::SinCos}, {D3DSIO_CMP, PsOp::Cmp},
    {D3DSIO_DP2ADD, PsOp::Dp2Add},
};

// The instruction table's row of an opcode in ps_2_0; nullptr when ps_2_0
// does not know it.
const ShaderInstruction* Ps20Instruction(std::uint32_t opcode) {
  return FindInstructionByOpcode(opcode, ColumnPs20);
}

// Sources of a destination-and-sources instruction.
int SourceCount(const ShaderInstruction& row) {
  // The source count is the distance of the instruction's ps_2_0 operand shape from
  // OperandShape::Dest in enum order, so a shape two places after Dest yields two sources.
  return static_cast<char>(row.ShapeIn(ColumnPs20)) - static_cast<char>(OperandShape::Dest);
}

// The matrix macros: rows written and the dot product per row.
struct MatrixForm {
  std::uint32_t opcode;
  int rows;
  PsOp dot;
  // The opcode whose table row supplies the overlap rule for the expanded dot products.
  std::uint32_t dotOpcode;
};

constexpr MatrixForm kMatrix[] = {
    {D3DSIO_M4x4, 4, PsOp::Dp4, D3DSIO_DP4}, {D3DSIO_M4x3, 3, PsOp::Dp4, D3DSIO_DP4},
    {D3DSIO_M3x4, 4, PsOp::Dp3, D3DSIO_DP3}, {D3DSIO_M3x3, 3, PsOp::Dp3, D3DSIO_DP3},
    {D3DSIO_M3x2, 2, PsOp::Dp3, D3DSIO_DP3},
};

// Holds the decoding state for one token stream; it is used once: Run, then Take if Run returned
// true.
class Decoder {
 public:
  explicit Decoder(std::span<const std::uint32_t> tokens) : tokens_(tokens) {
    program_.texcoordSlot.fill(-1);
    program_.colorSlot.fill(-1);
    program_.samplerType.fill(PsSamplerType::None);
  }

  bool Run() {
    // Token 0 is the version token; any stream not in the ps_2_0 column is refused before anything
    // is decoded.
    if (tokens_.empty() || VersionColumnOf(tokens_[0]) != ColumnPs20) return false;
    std::size_t at = 1;
    while (at < tokens_.size()) {
      const std::uint32_t token = tokens_[at];
      if (token == kEndToken) return Finish();
      if (Opcode(token) == kCommentOpcode) {
        // A comment token with the top bit set is treated as malformed, as instruction tokens with
        // that bit are in DecodeInstruction.
        if (token & 0x80000000) return false;
        at += 1 + CommentLength(token);
        continue;
      }
      const std::size_t length = InstructionLength(token);
      // The instruction and its parameters must fit in the span, so a length read from a corrupt
      // token cannot run past the end.
      if (at + 1 + length > tokens_.size()) return false;
      if (!DecodeInstruction(token, tokens_.subspan(at + 1, length))) return false;
      at += 1 + length;
    }
    return false;  // ran out before the end token
  }

  PsProgram Take() { return std::move(program_); }

 private:
  // Defs are applied here rather than when read, so a def may appear before or after the
  // instructions that use its register; a def whose register is never read gets no uniform slot.
  bool Finish() {
    // Constants read by the code become uniform slots; a def wins over the
    // device's value of the same register.
    program_.uniforms.resize(constSlots_.size());
    for (const auto& [number, slot] : constSlots_) {
      auto def = defs_.find(number);
      PsUniform& uniform = program_.uniforms[slot];
      if (def != defs_.end()) {
        uniform.value = def->second;
      } else {
        uniform.constantRegister = static_cast<int>(number);
      }
    }
    // Every slot handed out by VaryingSlot, including oC0 and the scratch slot, counts toward the
    // register file size.
    program_.varyingSlots = nextSlot_;
    // readBeforeWrite_ is keyed by register, so each temporary appears at most once even when read
    // early many times.
    for (const auto& [key, slot] : readBeforeWrite_) program_.zeroedSlots.push_back(slot);
    return true;
  }

  bool DecodeInstruction(std::uint32_t token, std::span<const std::uint32_t> params) {
    // Predication, co-issue and the top bit have no place in the decoded form, so such
    // instructions are refused instead of being run without them.
    if (IsPredicated(token) || IsCoissued(token) || (token & 0x80000000)) return false;
    const std::uint32_t opcode = Opcode(token);
    const std::uint32_t control = SpecificControl(token);
    // Only the texld family carries meaning in the control bits (plain, projected, biased); any
    // other opcode with control bits set is refused.
    if (opcode != D3DSIO_TEX && control != 0) return false;
    if (opcode == D3DSIO_NOP) return params.empty();
    if (opcode == D3DSIO_DCL) return DecodeDeclaration(params);
    if (opcode == D3DSIO_DEF) return DecodeDefinition(params);
    if (opcode == D3DSIO_TEX) return DecodeTexld(control, params);
    if (opcode == D3DSIO_TEXKILL) return DecodeTexkill(params);
    for (const MatrixForm& form : kMatrix) {
      if (form.opcode == opcode) return DecodeMatrix(form, params);
    }
    for (const ArithmeticForm& form : kArithmetic) {
      // Matrix opcodes are matched first; the table row supplies the source count and the overlap
      // rule for the arithmetic forms.
      if (form.opcode == opcode) return DecodeArithmetic(form, *Ps20Instruction(opcode), params);
    }
    return false;
  }

  bool DecodeDeclaration(std::span<const std::uint32_t> params) {
    // params[0] carries the usage or texture type, params[1] the register being declared.
    if (params.size() != 2 || !IsParameter(params[0]) || !IsParameter(params[1])) return false;
    const std::uint32_t reg = params[1];
    if (IsRelative(reg) || ResultShift(reg) != 0) return false;
    const std::uint32_t number = RegNumber(reg);
    switch (RegType(reg)) {
      case kAddrOrTexture:
        if (number >= PsProgram::kTexcoords) return false;
        return Declare(kAddrOrTexture, number);
      case kInput:
        if (number >= PsProgram::kColors) return false;
        return Declare(kInput, number);
      case kSampler:
        // Sampler numbers are range-checked inside DeclareSampler, and a second dcl of the same
        // sampler fails there.
        return DeclareSampler(number, SamplerTextureType(params[0]));
      default:
        return false;
    }
  }

  // insert reports false for a register already declared, so a duplicate dcl of an input or
  // texture coordinate fails the decode.
  bool Declare(int type, std::uint32_t number) { return declared_.insert({type, number}).second; }

  bool DeclareSampler(std::uint32_t number, std::uint32_t textureType) {
    if (number >= PsProgram::kSamplers) return false;
    if (program_.samplerType[number] != PsSamplerType::None) return false;
    // Only texture types 2, 3 and 4 are accepted, mapped to 2D, cube and volume; any other value
    // fails.
    switch (textureType) {
      case 2:
        program_.samplerType[number] = PsSamplerType::Texture2D;
        return true;
      case 3:
        program_.samplerType[number] = PsSamplerType::Cube;
        return true;
      case 4:
        program_.samplerType[number] = PsSamplerType::Volume;
        return true;
      default:
        return false;
    }
  }

  bool DecodeDefinition(std::span<const std::uint32_t> params) {
    if (params.size() != 5 || !IsParameter(params[0])) return false;
    const std::uint32_t reg = params[0];
    // The four following tokens are the raw float bits of the constant.
    if (RegType(reg) != kConst || RegNumber(reg) >= kConsts || IsRelative(reg)) return false;
    std::array<float, 4> value{};
    for (int k = 0; k < 4; ++k) value[k] = std::bit_cast<float>(params[1 + k]);
    // A later def of the same register replaces the earlier value.
    defs_[RegNumber(reg)] = value;
    return true;
  }

  bool DecodeArithmetic(const ArithmeticForm& form, const ShaderInstruction& row,
                        std::span<const std::uint32_t> params) {
    const int sources = SourceCount(row);
    if (params.size() != static_cast<std::size_t>(1 + sources)) return false;
    PsInstruction ins;
    ins.op = form.op;
    ins.overlap = row.overlap;
    ins.sourceCount = static_cast<std::uint8_t>(sources);
    for (int k = 0; k < sources; ++k) {
      if (!ReadSource(params[1 + k], ins.src[k])) return false;
      // SourceReadPositions gives the components of source k the opcode reads under this write
      // mask; NoteRead maps them through the swizzle to register components.
      NoteRead(params[1 + k], SourceReadPositions(row.opcode, k, WriteMask(params[0])));
    }
    // The destination is recorded after the sources are noted, so in add r0, r0, c0 the read of r0
    // is checked against writes made before this instruction.
    if (!ReadDestination(params[0], ins)) return false;
    // sincos may write only x and y; any z or w bit in the mask fails the decode.
    if (form.op == PsOp::SinCos && (ins.mask & ~0x3u) != 0) return false;
    program_.code.push_back(ins);
    return true;
  }

  bool DecodeMatrix(const MatrixForm& form, std::span<const std::uint32_t> params) {
    if (params.size() != 3) return false;
    const std::uint32_t matrix = params[2];
    // The matrix token names the first row register; row tokens are built from it, so a modifier
    // on it would apply to every row.
    if (!IsParameter(matrix) || SourceModifier(matrix) != 0) return false;
    PsInstruction dot;
    dot.op = form.dot;
    dot.overlap = Ps20Instruction(form.dotOpcode)->overlap;
    dot.sourceCount = 2;
    if (!ReadSource(params[1], dot.src[0])) return false;
    NoteRead(params[1], 0xF);
    // The dot products write to the scratch slot and one final mov copies it out, so m3x3 r0, r0,
    // c0 still reads the original r0 in every row instead of a component an earlier row already
    // overwrote.
    dot.dest = static_cast<std::uint8_t>(ScratchSlot());
    for (int row = 0; row < form.rows; ++row) {
      // Adding row to the token steps the register number; the check after it refuses a matrix
      // whose rows would carry the number out of its field.
      const std::uint32_t rowToken = matrix + static_cast<std::uint32_t>(row);
      if (RegNumber(rowToken) != RegNumber(matrix) + static_cast<std::uint32_t>(row)) return false;
      if (!ReadSource(rowToken, dot.src[1])) return false;
      NoteRead(rowToken, 0xF);
      // Row k writes component k of scratch, so after m3x2 scratch.x and scratch.y hold the two
      // dot products.
      dot.mask = static_cast<std::uint8_t>(1u << row);
      program_.code.push_back(dot);
    }
    PsInstruction move;
    move.op = PsOp::Mov;
    move.overlap = Ps20Instruction(D3DSIO_MOV)->overlap;
    move.sourceCount = 1;
    move.src[0].slot = dot.dest;
    if (!ReadDestination(params[0], move)) return false;
    // The mov keeps only the components the matrix produces: for m3x2 a mask of xyzw becomes xy.
    move.mask &= static_cast<std::uint8_t>((1u << form.rows) - 1);
    program_.code.push_back(move);
    return true;
  }

  bool DecodeTexld(std::uint32_t control, std::span<const std::uint32_t> params) {
    static constexpr PsOp kForms[] = {PsOp::Texld, PsOp::Texldp, PsOp::Texldb};
    // control picks the form: 0 texld, 1 texldp, 2 texldb; values above 2 are refused.
    if (control > 2 || params.size() != 3) return false;
    const std::uint32_t sampler = params[2];
    if (!IsParameter(sampler) || RegType(sampler) != kSampler || IsRelative(sampler)) return false;
    if (SourceModifier(sampler) != 0 || RegNumber(sampler) >= PsProgram::kSamplers) return false;
    // The sampler must be declared by a dcl earlier in the stream; a later dcl does not help.
    if (program_.samplerType[RegNumber(sampler)] == PsSamplerType::None) return false;
    PsInstruction ins;
    ins.op = kForms[control];
    // The texld forms have separate table rows, told apart by the control value in bits 16 and up
    // of the opcode.
    ins.overlap = Ps20Instruction(D3DSIO_TEX | (control << 16))->overlap;
    ins.sampler = static_cast<std::uint8_t>(RegNumber(sampler));
    ins.sourceCount = 1;
    if (!ReadSource(params[1], ins.src[0])) return false;
    NoteRead(params[1], 0xF);
    if (!ReadDestination(params[0], ins)) return false;
    program_.code.push_back(ins);
    return true;
  }

  // texkill names the register it tests as its destination parameter.
  bool DecodeTexkill(std::span<const std::uint32_t> params) {
    if (params.size() != 1 || !IsParameter(params[0])) return false;
    const std::uint32_t reg = params[0];
    if (IsRelative(reg) || ResultModifier(reg) != 0 || ResultShift(reg) != 0) return false;
    const int type = RegType(reg);
    if (type != kTemp && type != kAddrOrTexture) return false;
    // The tested register is rebuilt as a source token with the same type and number and no
    // swizzle, so ReadSource gives it a slot like any other read.
    const std::uint32_t asSource =
        (reg & (kParameterBit | D3DSP_REGTYPE_MASK | D3DSP_REGTYPE_MASK2 | D3DSP_REGNUM_MASK)) |
        D3DSP_NOSWIZZLE;
    PsInstruction ins;
    ins.op = PsOp::Texkill;
    ins.overlap = Ps20Instruction(D3DSIO_TEXKILL)->overlap;
    // The write mask is kept as the set of components to test, and only those count as read.
    ins.mask = static_cast<std::uint8_t>(WriteMask(reg));
    ins.sourceCount = 1;
    if (!ReadSource(asSource, ins.src[0])) return false;
    NoteRead(asSource, ins.mask);
    program_.usesTexkill = true;
    program_.code.push_back(ins);
    return true;
  }

  // Relative addressing is refused for every source; only the four modifiers below are accepted.
  bool ReadSource(std::uint32_t token, PsOperand& operand) {
    if (!IsParameter(token) || IsRelative(token)) return false;
    switch (SourceModifier(token)) {
      case 0x0:
        operand.modifier = PsModifier::None;
        break;
      case 0x1:
        operand.modifier = PsModifier::Negate;
        break;
      case 0xB:
        operand.modifier = PsModifier::Abs;
        break;
      case 0xC:
        operand.modifier = PsModifier::AbsNegate;
        break;
      default:
        return false;
    }
    for (int k = 0; k < 4; ++k) {
      operand.swizzle[k] = static_cast<std::uint8_t>(SwizzleComponent(token, k));
    }
    const std::uint32_t number = RegNumber(token);
    switch (RegType(token)) {
      case kTemp:
        if (number >= kTemps) return false;
        operand.slot = static_cast<std::uint8_t>(VaryingSlot(kTemp, number));
        return true;
      case kInput:
        // Colour inputs and texture coordinates must be declared before their first read; the read
        // records the slot the caller fills before running.
        if (!declared_.contains({kInput, number})) return false;
        operand.slot = static_cast<std::uint8_t>(VaryingSlot(kInput, number));
        program_.colorSlot[number] = operand.slot;
        return true;
      case kAddrOrTexture:
        if (!declared_.contains({kAddrOrTexture, number})) return false;
        operand.slot = static_cast<std::uint8_t>(VaryingSlot(kAddrOrTexture, number));
        program_.texcoordSlot[number] = operand.slot;
        return true;
      case kConst:
        if (number >= kConsts) return false;
        operand.uniform = true;
        // Constants share one uniform slot per register: reading c5, then c2, then c5 gives slots
        // 0, 1, 0.
        operand.slot = static_cast<std::uint8_t>(ConstSlot(number));
        return true;
      default:
        return false;
    }
  }

  bool ReadDestination(std::uint32_t token, PsInstruction& ins) {
    if (!IsParameter(token) || IsRelative(token) || ResultShift(token) != 0) return false;
    const std::uint32_t modifier = ResultModifier(token);
    // Partial precision is accepted but not kept; saturate is the only result modifier the program
    // records.
    if (modifier & ~(kResultSaturate | kResultPartialPrecision)) return false;
    ins.saturate = (modifier & kResultSaturate) != 0;
    ins.mask = static_cast<std::uint8_t>(WriteMask(token));
    // An empty write mask is refused, so every decoded destination writes at least one component.
    if (ins.mask == 0) return false;
    const std::uint32_t number = RegNumber(token);
    switch (RegType(token)) {
      case kTemp:
        if (number >= kTemps) return false;
        ins.dest = static_cast<std::uint8_t>(VaryingSlot(kTemp, number));
        // written_ accumulates the masks of every earlier write to this temporary; NoteRead
        // compares against it.
        written_[ins.dest] |= ins.mask;
        return true;
      case kColorOut:
        if (number >= kColorOuts) return false;
        // Only colour, depth and temporary registers may be written; oDepth and oC1..oC3 all share
        // the scratch slot.
        ins.dest = static_cast<std::uint8_t>(number == 0 ? ColorOutSlot() : ScratchSlot());
        return true;
      case kDepthOut:
        if (number != 0) return false;
        ins.dest = static_cast<std::uint8_t>(ScratchSlot());
        return true;
      default:
        return false;
    }
  }

  // Only temporaries can be read before being written; inputs and constants always hold values.
  // Example: after mov r0.x, c0, a read of r0.xxxx needs x and passes, but r0.y needs y and marks
  // r0 for zeroing.
  void NoteRead(std::uint32_t token, unsigned components) {
    if (RegType(token) != kTemp || RegNumber(token) >= kTemps) return;
    const int slot = VaryingSlot(kTemp, RegNumber(token));
    unsigned needed = 0;
    for (int k = 0; k < 4; ++k) {
      if (components & (1u << k)) needed |= 1u << SwizzleComponent(token, k);
    }
    if ((written_[slot] & needed) != needed) readBeforeWrite_[{kTemp, RegNumber(token)}] = slot;
  }

  // One slot namespace serves temporaries, inputs, texture coordinates, oC0 and scratch (type -1):
  // touching r0 first and then t0 gives slots 0 and 1.
  int VaryingSlot(int type, std::uint32_t number) {
    auto [it, added] = varyingSlots_.try_emplace({type, number}, nextSlot_);
    if (added) ++nextSlot_;
    return it->second;
  }

  int ColorOutSlot() {
    if (program_.colorOutSlot < 0) program_.colorOutSlot = VaryingSlot(kColorOut, 0);
    return program_.colorOutSlot;
  }

  // A slot for matrix rows and for outputs the device does not show.
  int ScratchSlot() { return VaryingSlot(-1, 0); }

  int ConstSlot(std::uint32_t number) {
    // A new constant's slot is the count of distinct constants seen before it.
    auto [it, added] = constSlots_.try_emplace(number, static_cast<int>(constSlots_.size()));
    return it->second;
  }

  std::span<const std::uint32_t> tokens_;
  PsProgram program_;
  // Slots by register type and number; the program's instructions hold slots, not register
  // numbers.
  std::map<std::pair<int, std::uint32_t>, int> varyingSlots_;
  // Temporaries whose first reads need components not yet written.
  std::map<std::pair<int, std::uint32_t>, int> readBeforeWrite_;
  std::set<std::pair<int, std::uint32_t>> declared_;
  // Constant register number to uniform slot.
  std::map<std::uint32_t, int> constSlots_;
  std::map<std::uint32_t, std::array<float, 4>> defs_;
  std::map<int, unsigned> written_;
  int nextSlot_ = 0;
};

}  // namespace

// On failure nothing of the partly built program is returned; on success the decoded program is
// moved out of the decoder.
std::optional<PsProgram> DecodePixelShader(std::span<const std::uint32_t> tokens) {
  Decoder decoder(tokens);
  if (!decoder.Run()) return std::nullopt;
  return decoder.Take();
}

}  // namespace d3dsoft
