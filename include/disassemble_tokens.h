// Turning a Direct3D 9 shader token stream back into shader assembly text.
#pragma once

#include "include/result_buffer.h"
#include "platform/win32_types.h"

// Turns the count tokens at tokens (version token first, end token last) into
// the assembler's own text, one statement a line, lower case, zero-terminated:
// assembling the text gives the same tokens, the comment blocks left out. The
// debug-information block becomes the source position of each instruction,
// any other comment block a hex dump, both as comments.
// flags: none defined yet; must be 0. `text` receives the text on success
// only; `messages`, if given, receives the reason a stream is refused (the
// offset of the token at fault and what is wrong there), or null.
// Results: S_OK; ResultBadSource for a stream the assembler could not have
// written (truncated, no end token, unknown opcode, impossible register ...);
// D3DERR_INVALIDCALL for null tokens with a non-zero count, a null text place
// or flags other than 0; E_OUTOFMEMORY.
HRESULT DisassembleTokens(const DWORD* tokens, UINT count, DWORD flags, ResultBuffer** text,
                          ResultBuffer** messages);
