// Whether code paths that use MMX instructions may run.
#pragma once

// No when the registry value "DisableMMX" under
// HKEY_LOCAL_MACHINE\Software\Direct3D is a non-zero number (and from then on
// for the rest of the process); otherwise whether the processor has MMX,
// examined once.
bool MmxAvailable();
