// The command line a Windows program receives, made from a POSIX argument
// vector.
#pragma once

#include <string>

// The arguments after the program name, each wrapped in double quotes and
// joined by single spaces, as a desktop launcher passes a dropped file.
// Inside the quotes an argument is escaped the way Windows programs read
// their command lines: a double quote of the argument becomes \", and the
// backslashes just before a double quote (or before the closing quote) are
// doubled. Other backslashes stay as they are. Empty without arguments.
std::string BuildCommandLine(int argc, const char* const* argv);
