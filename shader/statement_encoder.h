// EncodeStatement: one finished statement into Direct3D 9 shader tokens,
// appended to the assembler's token buffer and handed to the validator.
// Problems are reported and the tokens written anyway, so later offsets stay
// right; only a failure to grow the buffer is returned.
#pragma once

#include "shader/shader_assembler.h"
#include "shader/statement_records.h"

HRESULT EncodeStatement(ShaderAssembler& assembler, ShaderStatement& statement);
