// Modules and their exports. The platform keeps a table of built-in modules:
// "d3d9.dll" is always loaded; "d3d9d.dll" (the debug runtime) is absent unless
// a test enables it. Libraries fill in their exports with RegisterModuleExport.
#pragma once

#include "platform/win32_types.h"

HMODULE GetModuleHandleA(LPCSTR name);
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Called by a built-in library (the Direct3D runtime) for each export it offers.
void RegisterModuleExport(LPCSTR module, LPCSTR name, FARPROC proc);
