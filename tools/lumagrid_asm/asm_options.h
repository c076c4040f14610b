// The command line of lumagrid-asm:
//   lumagrid-asm [-D NAME[=VALUE]]... [-I DIR]... [-g] [--no-validate] [-o OUT] [--hex] [--] FILE|-
//   lumagrid-asm --disassemble [-o OUT] [--] FILE|-
//   lumagrid-asm --help | --version
#pragma once

#include <string>
#include <utility>
#include <vector>

struct AsmOptions {
  std::vector<std::pair<std::string, std::string>> macros;  // -D NAME=VALUE
  std::vector<std::string> includeDirectories;              // -I DIR, in order
  bool debugInfo = false;                                   // -g
  bool skipValidation = false;                              // --no-validate
  bool hex = false;                                         // --hex
  bool disassemble = false;                                 // --disassemble
  std::string outputPath;                                   // -o OUT, empty: none
  std::string inputPath;                                    // FILE, "-" for standard input
  bool help = false;                                        // --help
  bool version = false;                                     // --version
};

// The one-line synopsis a usage error ends with, and the whole help text.
extern const char AsmSynopsis[];
extern const char AsmHelp[];

// Reads argv; false with a reason in error for a usage error.
bool ParseAsmOptions(int argc, char** argv, AsmOptions* options, std::string* error);
