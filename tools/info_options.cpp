/*
 * Turns the lumagrid-info command line into an InfoOptions. ParseInfoOptions walks the arguments
 * left to right and collects plain words as files. It hands each option word to ParseOption, which
 * may take the next argument as its value. CheckCombination then rejects option sets that do not
 * fit together, except that --help or --version skips those checks. A usage error comes back as a
 * short reason in error, which main prints with InfoSynopsis.
 */
#include "tools/info_options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

const char InfoSynopsis[] =
    "usage: lumagrid-info [--] FILE... | lumagrid-info --png OUT [--key AARRGGBB] [--] FILE";
const char InfoHelp[] =
    "usage: lumagrid-info [--] FILE...\n"
    "       lumagrid-info --png OUT [--key AARRGGBB] [--] FILE\n"
    "Describes image files as the texture loader sees them, one line per file,\n"
    "without decoding their pixels.\n"
    "  --png OUT       decode FILE as the viewer's loader does and write it to OUT\n"
    "                  as an 8-bit RGBA PNG\n"
    "  --key AARRGGBB  with --png: the colour key, eight hexadecimal digits\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "  --              the arguments after it are files, even if they start with -\n"
    "Exit status: 0 success, 1 a file was not read or written, 2 usage error.\n";

namespace {

// Exactly eight hexadecimal digits, alpha first: no sign, prefix or spaces.
bool ParseColorKey(const char* text, D3DCOLOR* key) {
  // The length check runs first, so strtoul only ever sees eight hex digits and the result fits 32
  // bits. For example 'FF00FF00' gives 0xFF00FF00, while '0xFF0000' and '+1234567' fail on the 'x'
  // and the '+'.
  if (std::strlen(text) != 8) return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
  }
  *key = static_cast<D3DCOLOR>(std::strtoul(text, nullptr, 16));
  return true;
}

// One option at argv[*i], with its value when it takes one.
bool ParseOption(int argc, char** argv, int* i, InfoOptions* options, std::string* error) {
  const std::string option = argv[*i];
  const bool takesValue = option == "--png" || option == "--key";
  // The value is taken as it stands even when it starts with '-', so '--png --key' writes to a
  // file named '--key'.
  if (takesValue && *i + 1 >= argc) {
    *error = option + (option == "--png" ? " needs an output file" : " needs AARRGGBB");
    return false;
  }
  if (option == "--help") {
    options->help = true;
  } else if (option == "--version") {
    options->version = true;
  } else if (option == "--png") {
    options->pngPath = argv[++*i];
    // An empty pngPath means describe mode, so an explicit empty argument must be refused here.
    if (options->pngPath.empty()) {
      *error = "--png needs an output file";
      return false;
    }
  } else if (option == "--key") {
    options->keyGiven = true;
    if (!ParseColorKey(argv[++*i], &options->key)) {
      *error = "--key needs eight hexadecimal digits, not '" + std::string(argv[*i]) + "'";
      return false;
    }
  } else {
    *error = "unknown option '" + option + "'";
    return false;
  }
  return true;
}

// The checks run in a fixed order and the first match is reported: '--key FF000000' alone reports
// '--key needs --png' rather than 'no input file'.
bool CheckCombination(const InfoOptions& options, std::string* error) {
  if (options.help || options.version) return true;
  if (options.keyGiven && options.pngPath.empty()) {
    *error = "--key needs --png";
  } else if (options.files.empty()) {
    *error = "no input file";
  } else if (!options.pngPath.empty() && options.files.size() != 1) {
    *error = "--png takes exactly one FILE";
  } else {
    return true;
  }
  return false;
}

}  // namespace

bool ParseInfoOptions(int argc, char** argv, InfoOptions* options, std::string* error) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A lone '-', any word not starting with '-', and everything after '--' are files.
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      options->files.emplace_back(arg);
    } else if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (!ParseOption(argc, argv, &i, options, error)) {
      return false;
    }
  }
  return CheckCombination(*options, error);
}
