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

// The table as a reader of token streams sees it: row `row` (0 to
// RegisterRowCount - 1) in version column `column`. count is the row's cell
// there: -1 absent, 0 the name stands alone, n > 0 numbers 0 to n-1, -n < -1
// numbers 0 to n-1 and brackets allowed. type is the register type the name
// gives; the fixed registers (oPos, oPts, oFog, vPos, vFace) always give the
// number fixedNumber. Constant names give the banks const2 to const4 too.
struct RegisterNameEntry {
  const char* name;
  std::int32_t type;
  int count;
  bool scalar;
  bool fixed;
  std::uint32_t fixedNumber;
};
int RegisterRowCount();
RegisterNameEntry RegisterRowIn(int row, int column);
