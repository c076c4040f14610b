// The command line a Windows program receives, made from a POSIX argument
// vector.
#pragma once

#include <string>

// The arguments after the program name, each wrapped in double quotes and
// joined by single spaces, as a desktop launcher passes a dropped file.
// Empty without arguments.
std::string BuildCommandLine(int argc, const char* const* argv);
