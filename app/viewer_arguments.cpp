/*
 * Turns the command line into ViewerArguments by taking quoted texts one at a time with
 * NextQuotedText and sorting each into a file, an option or the end of options.
 * AnswerWithoutWindow then prints the reply for the requests that need no window. Help, version
 * and unknown options end the parse at once, so nothing after them is read.
 */
#include "app/viewer_arguments.h"

#include <cstdio>
#include <cstring>

#include "app/quoted_path.h"
#include "include/lumagrid_version.h"

namespace {

constexpr char Usage[] = "usage: lumagrid [--help | --version] [--] FILE";
constexpr char HelpText[] =
    "Shows FILE (BMP, DIB, TGA, PPM, DDS, JPEG or PNG) in a window, every pixel\n"
    "reduced to one of four grey levels by its luminance.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --         the next argument is FILE, even if it starts with -\n"
    "Without arguments a message box explains how to use the program.\n"
    "Exit status: 0 shown and closed, 1 the picture cannot be shown, 2 usage error.\n";
constexpr int ExitSuccess = 0;
constexpr int ExitUsage = 2;

}  // namespace

ViewerArguments ParseViewerArguments(LPSTR commandLine) {
  ViewerArguments arguments;
  bool fileNamed = false;
  bool optionsEnded = false;
  LPSTR cursor = commandLine;
  // Words outside double quotes are skipped by NextQuotedText, so an unquoted argument is never
  // seen here.
  while (const LPCSTR text = NextQuotedText(&cursor)) {
    // A lone "-" counts as a file, as does every argument after "--".
    if (optionsEnded || text[0] != '-' || text[1] == '\0') {
      if (!fileNamed) arguments.path = text;
      fileNamed = true;
    } else if (std::strcmp(text, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(text, "--help") == 0) {
      arguments.request = ViewerRequest::PrintHelp;
      return arguments;
    } else if (std::strcmp(text, "--version") == 0) {
      arguments.request = ViewerRequest::PrintVersion;
      return arguments;
    } else {
      arguments.request = ViewerRequest::UsageError;
      arguments.badOption = text;
      return arguments;
    }
  }
  return arguments;
}

int AnswerWithoutWindow(const ViewerArguments& arguments) {
  switch (arguments.request) {
    case ViewerRequest::PrintHelp:
      std::printf("%s\n%s", Usage, HelpText);
      return ExitSuccess;
    case ViewerRequest::PrintVersion:
      std::printf("lumagrid %s\n", LumagridVersion);
      return ExitSuccess;
    // UsageError is the case left here, and its parse set badOption.
    default:
      std::fprintf(stderr, "lumagrid: unknown option '%s' (%s)\n", arguments.badOption, Usage);
      return ExitUsage;
  }
}
