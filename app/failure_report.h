// The one line the viewer prints on standard error when it cannot show a
// picture.
#pragma once

#include "platform/last_error.h"
#include "platform/win32_types.h"

// A path that does not fit the platform's path buffer.
constexpr HRESULT PathTooLong = static_cast<HRESULT>(0x80070000u | ERROR_FILENAME_EXCED_RANGE);
constexpr char PathTooLongText[] = "the path is 260 bytes or longer";

// Prints `lumagrid: "PATH": WHAT (0xRESULT)` and returns the exit status of a
// failure, 1.
int ReportFailure(LPCSTR path, LPCSTR what, HRESULT result);
