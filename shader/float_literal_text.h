// The shortest decimal text that the assembler reads back as the same float:
// how def values are written when a token stream is turned back into text.
#pragma once

#include <string>

// Appends value (not a NaN) to out in the assembler's number syntax: a plain
// integer or a decimal with an optional exponent, a leading minus for
// negative values (-0 included); infinities become an out-of-range exponent.
void AppendFloatLiteral(float value, std::string& out);
