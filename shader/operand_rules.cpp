/*
 * Fills an OperandRecord piece by piece while the grammar reads the operand. Dot suffixes go
 * through the write-mask and swizzle readers. The prefix modifiers fold into the single
 * sourceModifier value. Each bracket term becomes a temporary OperandRecord that AddIndex merges
 * into the operand's index.
 */
#include "shader/operand_rules.h"

#include "shader/write_mask_swizzle.h"

namespace {

constexpr std::uint32_t NegateDivide = 2011;
constexpr std::uint32_t BadComplement = 2010;
constexpr std::uint32_t ComplementModifiers = 2012;
constexpr std::uint32_t NotWithModifiers = 2018;
constexpr std::uint32_t ScalarSuffix = 2022;
constexpr std::uint32_t ComplementVersion = 2029;
constexpr std::uint32_t TwoAddressRegisters = 2009;

}  // namespace

void ApplyWriteMask(ShaderAssembler& assembler, OperandRecord& operand, const TokenRecord& suffix) {
  // The scalar check comes first, so the suffix of a scalar register is never read at all.
  if (operand.scalar) {
    ReportError(assembler, &assembler.current, ScalarSuffix, "scalar registers cannot be masked");
    return;
  }
  operand.writeMask = ReadWriteMask(assembler, suffix);
}

void ApplySwizzle(ShaderAssembler& assembler, OperandRecord& operand, const TokenRecord& suffix) {
  if (operand.scalar) {
    ReportError(assembler, &assembler.current, ScalarSuffix, "scalar registers cannot be swizzled");
    return;
  }
  operand.swizzle = ReadSwizzle(assembler, suffix);
}

// not is accepted only on an operand with no modifier yet. A later '-' leaves it as it is, and a
// later complement is refused.
void ApplyNot(ShaderAssembler& assembler, OperandRecord& operand) {
  if (operand.sourceModifier != ModifierNone) {
    ReportError(assembler, &assembler.current, NotWithModifiers,
                "not cannot be used with other modifiers");
    return;
  }
  operand.sourceModifier = ModifierNot;
}

// Negation folds into the modifier already present, so a _bias operand becomes bias-negate and a
// _x2 operand becomes times-two-negate.
void ApplyNegate(ShaderAssembler& assembler, OperandRecord& operand) {
  switch (operand.sourceModifier) {
    case ModifierNone:
      operand.sourceModifier = ModifierNegate;
      break;
    case ModifierBias:
      operand.sourceModifier = ModifierBiasNegate;
      break;
    case ModifierSign:
      operand.sourceModifier = ModifierSignNegate;
      break;
    case ModifierTimesTwo:
      operand.sourceModifier = ModifierTimesTwoNegate;
      break;
    case ModifierAbsolute:
      operand.sourceModifier = ModifierAbsoluteNegate;
      break;
    case ModifierDivideZ:
    case ModifierDivideW:
      ReportError(assembler, &assembler.current, NegateDivide,
                  "negate and divide modifiers cannot be combined");
      break;
    default:
      break;  // already negated, complement or not: left alone
  }
}

void ApplyComplement(ShaderAssembler& assembler, const LiteralRecord& literal,
                     OperandRecord& operand) {
  // Only the literal 1 forms a complement, so "2 - r0" is refused with 2010. The checks run in
  // this order, so only the first one that fails is reported.
  if (literal.value.integer != 1) {
    ReportError(assembler, &assembler.current, BadComplement, "invalid complement expression");
  } else if (!IsLegacyPixelColumn(assembler.column)) {
    ReportError(assembler, &assembler.current, ComplementVersion,
                "complement is not supported in this shader version");
  } else if (operand.sourceModifier != ModifierNone) {
    ReportError(assembler, &assembler.current, ComplementModifiers,
                "complement cannot be used with other modifiers");
  } else {
    operand.sourceModifier = ModifierComplement;
  }
}

// Both kinds of index term are temp OperandRecords: an address register is kept in
// relativeAddress, and an offset in registerNumber. That lets AddIndex treat them the same way.
std::unique_ptr<OperandRecord> MakeIndex(std::unique_ptr<OperandRecord> addressRegister) {
  auto index = std::make_unique<OperandRecord>();
  index->registerType = RegisterTemp;
  index->relativeAddress = std::move(addressRegister);
  return index;
}

std::unique_ptr<OperandRecord> MakeIndex(const LiteralRecord& offset) {
  auto index = std::make_unique<OperandRecord>();
  index->registerType = RegisterTemp;
  index->registerNumber = offset.value.integer;
  return index;
}

void AddIndex(ShaderAssembler& assembler, OperandRecord& first,
              std::unique_ptr<OperandRecord> second) {
  // Offsets are added before the address-register check, so terms of 2 and 3 give 5. Even a
  // refused second address register still adds its offset.
  first.registerNumber += second->registerNumber;
  if (!second->relativeAddress) return;
  if (first.relativeAddress) {
    ReportError(assembler, &assembler.current, TwoAddressRegisters,
                "only one address register reference allowed in a relative address expression");
    return;
  }
  first.relativeAddress = std::move(second->relativeAddress);
}
