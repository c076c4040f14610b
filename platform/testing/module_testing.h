// Test-only control of the module table.
#pragma once

#include "platform/win32_types.h"

// A hidden module is neither loaded nor loadable.
void SetModuleHidden(LPCSTR module, bool hidden);
// A hidden export is not found by GetProcAddress.
void SetExportHidden(LPCSTR module, LPCSTR name, bool hidden);
// Installs a test's own export (a fake validator, say), replacing the built-in
// one until ResetModuleTesting.
void InstallExport(LPCSTR module, LPCSTR name, FARPROC proc);
// Undoes every SetModuleHidden, SetExportHidden and InstallExport; "d3d9d.dll"
// becomes absent again.
void ResetModuleTesting();
