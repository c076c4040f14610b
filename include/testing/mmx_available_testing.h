// Test-only: forget the kept answer of MmxAvailable.
#pragma once

void ResetMmxAvailable();
