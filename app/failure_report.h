// The one line the viewer prints on standard error when it cannot show a
// picture.
#pragma once

#include "platform/win32_types.h"

// Prints `lumagrid: "PATH": WHAT (0xRESULT)` and returns the exit status of a
// failure, 1.
int ReportFailure(LPCSTR path, LPCSTR what, HRESULT result);
