// A ps_2_0 pixel shader decoded once from its token stream into a compact
// program: every register the shader touches gets a slot, constants become
// uniform slots (with the shader's own def values resolved), and the
// matrix macros are expanded into dot products.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "d3d/shader_instruction_table.h"

namespace d3dsoft {

enum class PsOp : std::uint8_t {
  Mov,
  Add,
  Sub,
  Mad,
  Mul,
  Rcp,
  Rsq,
  Dp3,
  Dp4,
  Min,
  Max,
  Exp,
  Log,
  Lrp,
  Frc,
  Pow,
  Crs,
  Abs,
  Nrm,
  SinCos,
  Cmp,
  Dp2Add,
  Texld,
  Texldp,
  Texldb,
  Texkill,
};

// Source modifiers the interpreter applies while fetching.
enum class PsModifier : std::uint8_t { None, Negate, Abs, AbsNegate };

struct PsOperand {
  std::uint8_t slot = 0;
  bool uniform = false;  // a constant: one value for every pixel
  std::array<std::uint8_t, 4> swizzle{0, 1, 2, 3};
  PsModifier modifier = PsModifier::None;
};

struct PsInstruction {
  PsOp op = PsOp::Mov;
  std::uint8_t dest = 0;    // varying slot written
  std::uint8_t mask = 0xF;  // bit k: component k written
  bool saturate = false;
  std::uint8_t sampler = 0;  // texld family
  std::uint8_t sourceCount = 0;
  // Whether the result needs rows of its own when the destination is a source.
  ResultOverlap overlap = ResultOverlap::SeparateResult;
  std::array<PsOperand, 3> src{};
};

// Where a uniform slot takes its value: a def of the shader, or the device's
// float constant register.
struct PsUniform {
  int constantRegister = -1;  // -1: the def value below
  std::array<float, 4> value{};
};

enum class PsSamplerType : std::uint8_t { None, Texture2D, Cube, Volume };

struct PsProgram {
  static constexpr int kTexcoords = 8;
  static constexpr int kColors = 2;
  static constexpr int kSamplers = 16;

  std::vector<PsInstruction> code;
  std::vector<PsUniform> uniforms;
  int varyingSlots = 0;
  // Slot of each input register the shader reads, -1 when unused.
  std::array<int, kTexcoords> texcoordSlot{};
  std::array<int, kColors> colorSlot{};
  int colorOutSlot = -1;  // oC0; -1 when the shader never writes it
  // Temporaries read somewhere before they are written start at zero.
  std::vector<int> zeroedSlots;
  std::array<PsSamplerType, kSamplers> samplerType{};
  bool usesTexkill = false;
};

// Decodes a ps_2_0 token stream. Refuses (nullopt) another version, an unknown
// or misplaced instruction, a register out of range for its use, a stream
// that runs out before the end token.
// `tokens` may be longer than the stream; decoding stops at the end token.
std::optional<PsProgram> DecodePixelShader(std::span<const std::uint32_t> tokens);

}  // namespace d3dsoft
