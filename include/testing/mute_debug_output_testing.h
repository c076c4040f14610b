// Test-only: forget the exports found and the registry switch read by
// MuteDebugOutput.
#pragma once

void ResetMuteDebugOutput();
