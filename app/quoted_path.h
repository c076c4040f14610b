// The texts in double quotes on the viewer's command line, as a launcher
// passes a dropped file.
#pragma once

#include "platform/win32_types.h"

// The next text in double quotes at or after *cursor: the bytes after the
// next double quote up to the closing double quote or the end. Inside it,
// \" stands for a double quote and a run of backslashes before a double
// quote is halved (an odd run escapes the quote, an even one leaves it
// closing); other backslashes are kept. The text is decoded in place and
// ends in a zero byte, so the result is a string inside the command line;
// *cursor moves past it. Text outside the quotes is skipped. Null when no
// double quote is left.
LPCSTR NextQuotedText(LPSTR* cursor);
