/*
 * Turns the lumagrid-asm command line into an AsmOptions. ParseAsmOptions scans left to right, and
 * the first '--' ends option processing. After that, each word starting with '-' (other than '-'
 * itself) goes to ParseOption, and at most one remaining word becomes the input path. -D and -I
 * accept their value attached or as the next argument, while -o takes only the next argument.
 * --help or --version excuses a missing input file.
 */
#include "tools/lumagrid_asm/asm_options.h"

#include <cstring>

const char AsmSynopsis[] =
    "usage: lumagrid-asm [-D NAME[=VALUE]]... [-I DIR]... [-g] [--no-validate] [-o OUT] [--hex] "
    "[--] FILE|- | lumagrid-asm --disassemble [-o OUT] [--] FILE|-";
const char AsmHelp[] =
    "usage: lumagrid-asm [-D NAME[=VALUE]]... [-I DIR]... [-g] [--no-validate] [-o OUT] [--hex] "
    "[--] FILE|-\n"
    "       lumagrid-asm --disassemble [-o OUT] [--] FILE|-\n"
    "Assembles Direct3D 9 shader assembly text into a shader token stream, and back.\n"
    "  -D NAME[=VALUE]  define a macro (empty when no value is given)\n"
    "  -I DIR           search DIR for included files\n"
    "  -g               add debug information (source lines) to the stream\n"
    "  --no-validate    do not hand the tokens to the runtime's validator\n"
    "  -o OUT           write the tokens to OUT, little-endian\n"
    "  --hex            print the tokens on standard output, one per line\n"
    "  --disassemble    read a token stream (binary little-endian, or the --hex text)\n"
    "                   and print its assembly text (with -o, write it to OUT)\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n"
    "  --               the next argument is FILE, even if it starts with -\n"
    "  FILE|-           the source file (the token stream with --disassemble), or - for\n"
    "                   standard input\n"
    "Messages go to standard error. Exit status: 0 success, 1 assembly or disassembly failed,\n"
    "2 usage error.\n";

namespace {

// The value of an option given as "-X VALUE" or "-XVALUE".
bool OptionValue(int argc, char** argv, int* i, std::string* value) {
  const char* arg = argv[*i];
  // '-DFOO=1' takes 'FOO=1' from the same word. '-D' alone takes the next argument and fails when
  // none is left.
  if (arg[2] != 0) {
    *value = arg + 2;
    return true;
  }
  if (*i + 1 >= argc) return false;
  *value = argv[++*i];
  return true;
}

bool AddMacro(const std::string& definition, AsmOptions* options) {
  // With no '=', npos makes substr take the whole word as the name, and the value stays empty.
  // 'A=B=C' splits at the first '=' into name 'A' and value 'B=C'. '=1' has an empty name and is
  // refused.
  const std::size_t equals = definition.find('=');
  std::string name = definition.substr(0, equals);
  if (name.empty()) return false;
  std::string value = equals == std::string::npos ? std::string() : definition.substr(equals + 1);
  options->macros.emplace_back(std::move(name), std::move(value));
  return true;
}

bool ParseOption(int argc, char** argv, int* i, AsmOptions* options, std::string* error) {
  const std::string arg = argv[*i];
  std::string value;
  if (arg == "--help") {
    options->help = true;
  } else if (arg == "--version") {
    options->version = true;
  } else if (arg == "-g") {
    options->debugInfo = true;
  } else if (arg == "--no-validate") {
    options->skipValidation = true;
  } else if (arg == "--hex") {
    options->hex = true;
  } else if (arg == "--disassemble") {
    options->disassemble = true;
  } else if (arg.rfind("-D", 0) == 0) {
    if (!OptionValue(argc, argv, i, &value) || !AddMacro(value, options)) {
      *error = "-D needs NAME[=VALUE]";
      return false;
    }
  } else if (arg.rfind("-I", 0) == 0) {
    if (!OptionValue(argc, argv, i, &value)) {
      *error = "-I needs a directory";
      return false;
    }
    options->includeDirectories.push_back(value);
  } else if (arg == "-o") {
    // Only the separate form is accepted: '-oFILE' matches no branch and is reported as an unknown
    // option.
    if (*i + 1 >= argc) {
      *error = "-o needs a file name";
      return false;
    }
    options->outputPath = argv[++*i];
  } else {
    *error = "unknown option '" + arg + "'";
    return false;
  }
  return true;
}

}  // namespace

bool ParseAsmOptions(int argc, char** argv, AsmOptions* options, std::string* error) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Only the first '--' is special. A second one is treated as a file name.
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    // A lone '-' fails this test and is stored as the input path, standing for standard input.
    if (!optionsEnded && arg[0] == '-' && arg[1] != 0) {
      if (!ParseOption(argc, argv, &i, options, error)) return false;
      continue;
    }
    // A second file argument is a usage error, not a replacement for the first.
    if (!options->inputPath.empty()) {
      *error = "more than one input file";
      return false;
    }
    options->inputPath = arg;
  }
  if (options->help || options->version) return true;
  if (options->inputPath.empty()) {
    *error = "no input file";
    return false;
  }
  return true;
}
