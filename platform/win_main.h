// The program's entry point, called by the process entry of the platform
// layer (process_entry.cpp) with the program's module and command line.
#pragma once

#include "platform/win32_types.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
