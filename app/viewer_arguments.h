// The viewer's command line read as a Unix program's arguments: each text in
// double quotes is one argument; one that starts with "-" is an option unless
// it follows "--"; the first other argument is the file to show.
#pragma once

#include "platform/win32_types.h"

enum class ViewerRequest { ShowFile, PrintHelp, PrintVersion, UsageError };

struct ViewerArguments {
  ViewerRequest request = ViewerRequest::ShowFile;
  LPCSTR path = "";            // the file to show; empty when none is named
  LPCSTR badOption = nullptr;  // the option not understood (UsageError)
};

// Decodes the arguments in place (see NextQuotedText); the strings point into
// the command line. Later files are ignored.
ViewerArguments ParseViewerArguments(LPSTR commandLine);

// Answers a request that needs no window: the help text or the version on
// standard output (status 0), or one usage line on standard error (status 2).
int AnswerWithoutWindow(const ViewerArguments& arguments);
