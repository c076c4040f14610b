// RegisterNameTable and ResolveRegister: decode a register word such as r3,
// v1_bx2, oPos or c[a0.x + 4] for the current shader version into register
// type, number, scalar flag and suffix modifier.
#pragma once

#include <memory>

#include "shader/shader_assembler.h"
#include "shader/statement_records.h"

// Decodes the identifier token name, with the bracket index (or null). A
// register that cannot be decoded is reported (2005) and comes back as the
// placeholder operand. The index's address register moves into the result.
std::unique_ptr<OperandRecord> ResolveRegister(ShaderAssembler& assembler, const TokenRecord& name,
                                               std::unique_ptr<OperandRecord> index);
