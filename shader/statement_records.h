// The records the assembly grammar builds for one instruction and the encoder
// turns into tokens: OperandRecord (one register operand, or an index
// expression in brackets), LiteralRecord (one def/defi/defb value) and
// ShaderStatement (mnemonic outputs, destination, predicate, sources).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "shader/token_record.h"

// Register types (D3DSPR_*) the assembler names itself.
constexpr std::int32_t RegisterTemp = 0;
constexpr std::int32_t RegisterConst = 2;
constexpr std::int32_t RegisterAddress = 3;
constexpr std::int32_t RegisterPredicate = 19;
// The register type of an operand whose register could not be decoded. Such
// an operand was reported once and keeps its statement from the validator.
constexpr std::int32_t RegisterPlaceholder = -1;

constexpr std::uint32_t FullWriteMask = 0x000F0000;
constexpr std::uint32_t IdentitySwizzle = 0x00E40000;

// Source modifiers (D3DSPSM_* shifted into source-token position).
constexpr std::uint32_t ModifierNone = 0;
constexpr std::uint32_t ModifierNegate = 0x01000000;
constexpr std::uint32_t ModifierBias = 0x02000000;
constexpr std::uint32_t ModifierBiasNegate = 0x03000000;
constexpr std::uint32_t ModifierSign = 0x04000000;
constexpr std::uint32_t ModifierSignNegate = 0x05000000;
constexpr std::uint32_t ModifierComplement = 0x06000000;
constexpr std::uint32_t ModifierTimesTwo = 0x07000000;
constexpr std::uint32_t ModifierTimesTwoNegate = 0x08000000;
constexpr std::uint32_t ModifierDivideZ = 0x09000000;
constexpr std::uint32_t ModifierDivideW = 0x0A000000;
constexpr std::uint32_t ModifierAbsolute = 0x0B000000;
constexpr std::uint32_t ModifierAbsoluteNegate = 0x0C000000;
constexpr std::uint32_t ModifierNot = 0x0D000000;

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
