/*
 * Formats a failure as one standard-error line and returns status 1.
 */
#include "app/failure_report.h"

#include <cstdio>

int ReportFailure(LPCSTR path, LPCSTR what, HRESULT result) {
  std::fprintf(stderr, "lumagrid: \"%s\": %s (0x%08X)\n", path, what,
               static_cast<unsigned>(result));
  return 1;
}
