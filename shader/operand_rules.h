// The operand rules of the assembly grammar: dot suffixes, the prefix
// modifiers !, - and 1 -, and the terms of a bracket index. Each reports its
// refusal at the current token and leaves the operand as it was.
#pragma once

#include <memory>

#include "shader/shader_assembler.h"
#include "shader/statement_records.h"

void ApplyWriteMask(ShaderAssembler& assembler, OperandRecord& operand, const TokenRecord& suffix);
void ApplySwizzle(ShaderAssembler& assembler, OperandRecord& operand, const TokenRecord& suffix);
void ApplyNot(ShaderAssembler& assembler, OperandRecord& operand);
void ApplyNegate(ShaderAssembler& assembler, OperandRecord& operand);
// 1 - operand; literal is the integer before the minus sign.
void ApplyComplement(ShaderAssembler& assembler, const LiteralRecord& literal,
                     OperandRecord& operand);

// An index term: an address register, or a constant offset.
std::unique_ptr<OperandRecord> MakeIndex(std::unique_ptr<OperandRecord> addressRegister);
std::unique_ptr<OperandRecord> MakeIndex(const LiteralRecord& offset);
// Sums two index terms into first; one address register at most.
void AddIndex(ShaderAssembler& assembler, OperandRecord& first,
              std::unique_ptr<OperandRecord> second);
