// The command line of lumagrid-info:
//   lumagrid-info [--] FILE...
//   lumagrid-info --png OUT [--key AARRGGBB] [--] FILE
#pragma once

#include <string>
#include <vector>

#include "d3d/d3d9_types.h"

struct InfoOptions {
  std::vector<std::string> files;  // FILE..., in order
  std::string pngPath;             // --png OUT, empty: describe the files
  D3DCOLOR key = 0;                // --key AARRGGBB, default none
  bool keyGiven = false;           // --key was given (it needs --png)
  bool help = false;               // --help
  bool version = false;            // --version
};

// The one-line synopsis a usage error ends with, and the whole help text.
extern const char InfoSynopsis[];
extern const char InfoHelp[];

// Reads argv; false with a reason in error for a usage error.
bool ParseInfoOptions(int argc, char** argv, InfoOptions* options, std::string* error);
