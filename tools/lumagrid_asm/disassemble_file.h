// lumagrid-asm --disassemble: reads a token stream (binary little-endian, or
// the one-token-a-line hex text that --hex prints) and writes its assembly
// text to standard output or, atomically, to the -o file.
#pragma once

#include "tools/lumagrid_asm/asm_options.h"

// The exit status: 0 success, 1 when the stream cannot be read, is refused
// or the output cannot be written (no partial output file is left).
int RunDisassembly(const AsmOptions& options);
