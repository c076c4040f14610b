// TokenDisassembler: a Direct3D 9 shader token stream back to the assembler's
// own text, one statement a line, in the shortest form the assembler reads
// back as the same tokens. A stream the assembler could not have written
// (truncated, no end token, unknown opcode, impossible register, fields out
// of place) is a StreamFault naming the token at fault.
#pragma once

#include <cstdint>
#include <string>

#include "shader/stream_fault.h"

// Appends the text of the count tokens to text; throws StreamFault.
void DisassembleStream(const std::uint32_t* tokens, std::uint32_t count, std::string& text);
