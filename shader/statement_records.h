// The records the assembly grammar builds for one instruction and the encoder
// turns into tokens: OperandRecord (one register operand, or an index
// expression in brackets), LiteralRecord (one def/defi/defb value) and
// ShaderStatement (mnemonic outputs, destination, predicate, sources).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "d3d/d3d9_shader_tokens.h"
#include "shader/token_record.h"

// Register types the assembler names itself.
constexpr std::int32_t RegisterTemp = D3DSPR_TEMP;
constexpr std::int32_t RegisterConst = D3DSPR_CONST;
constexpr std::int32_t RegisterAddress = D3DSPR_ADDR;
constexpr std::int32_t RegisterPredicate = D3DSPR_PREDICATE;
// The register type of an operand whose register could not be decoded. Such
// an operand was reported once and keeps its statement from the validator.
constexpr std::int32_t RegisterPlaceholder = -1;

constexpr std::uint32_t FullWriteMask = D3DSP_WRITEMASK_ALL;
constexpr std::uint32_t IdentitySwizzle = D3DSP_NOSWIZZLE;

// Source modifiers, in source-token position.
constexpr std::uint32_t ModifierNone = D3DSPSM_NONE;
constexpr std::uint32_t ModifierNegate = D3DSPSM_NEG;
constexpr std::uint32_t ModifierBias = D3DSPSM_BIAS;
constexpr std::uint32_t ModifierBiasNegate = D3DSPSM_BIASNEG;
constexpr std::uint32_t ModifierSign = D3DSPSM_SIGN;
constexpr std::uint32_t ModifierSignNegate = D3DSPSM_SIGNNEG;
constexpr std::uint32_t ModifierComplement = D3DSPSM_COMP;
constexpr std::uint32_t ModifierTimesTwo = D3DSPSM_X2;
constexpr std::uint32_t ModifierTimesTwoNegate = D3DSPSM_X2NEG;
constexpr std::uint32_t ModifierDivideZ = D3DSPSM_DZ;
constexpr std::uint32_t ModifierDivideW = D3DSPSM_DW;
constexpr std::uint32_t ModifierAbsolute = D3DSPSM_ABS;
constexpr std::uint32_t ModifierAbsoluteNegate = D3DSPSM_ABSNEG;
constexpr std::uint32_t ModifierNot = D3DSPSM_NOT;

struct OperandRecord {
  std::int32_t registerType = RegisterPlaceholder;
  std::uint32_t sourceModifier = ModifierNone;
  // 0 to 2047 once decoded; in an index expression, the constant offset.
  std::uint32_t registerNumber = 0;
  bool scalar = false;
  std::uint32_t writeMask = FullWriteMask;
  std::uint32_t swizzle = IdentitySwizzle;
  // The address register (a0, aL) with its component in its swizzle.
  std::unique_ptr<OperandRecord> relativeAddress;

  bool IsPlaceholder() const { return registerType == RegisterPlaceholder; }
  // True when this operand or any address register under it is a placeholder.
  bool HasPlaceholder() const {
    return IsPlaceholder() || (relativeAddress && relativeAddress->HasPlaceholder());
  }
};

// A literal as the tokenizer delivered it: integer kinds carry value.integer,
// float kinds value.number. true and false are the integers 1 and 0.
struct LiteralRecord {
  TokenKind kind = TokenKind::Integer;
  TokenValue value{};
};

constexpr int SourceSlotCount = 4;

struct ShaderStatement {
  TokenRecord position{};  // the mnemonic token: file name and line for messages
  std::uint32_t opcode = 0;
  std::uint32_t resultModifiers = 0;
  std::uint32_t control = 0;
  std::unique_ptr<OperandRecord> destination;
  std::unique_ptr<OperandRecord> predicate;
  // Ordinary instructions fill sources; def, defi and defb fill literals.
  std::array<std::unique_ptr<OperandRecord>, SourceSlotCount> sources;
  std::array<LiteralRecord, SourceSlotCount> literals;
  int literalCount = 0;
  bool coissue = false;
  std::uint32_t tokenOffset = 0;  // byte offset of the instruction token
};
