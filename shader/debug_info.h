// The debug information comment block ("DBUG"): header, file names, one line
// entry per statement with the byte offset of its instruction, entry-point
// name, source text and creator text, inserted behind the version token once
// every statement is encoded.
#pragma once

#include "shader/shader_assembler.h"

// Builds the block and inserts it. A block too big for a comment is left out
// with warning 2030; only failures to allocate are returned.
HRESULT InsertDebugInfo(ShaderAssembler& assembler);
