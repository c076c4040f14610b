// The image path on the viewer's command line: the first text in double
// quotes, as a launcher passes a dropped file.
#pragma once

#include "platform/win32_types.h"

// Returns the bytes after the first double quote, up to the next double quote
// or the end; that closing quote is overwritten with a zero byte, so the
// result is a string inside `commandLine`. Text outside the quotes is
// ignored; without a double quote the result is empty.
LPCSTR QuotedPathOf(LPSTR commandLine);
