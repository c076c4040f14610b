// The processor the program runs on.
#pragma once

#include "platform/win32_types.h"

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM = 5;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;
constexpr WORD PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  UINT_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};

// The program is built as 32-bit x86 code for the platform, so an x86-64
// processor reports the Intel architecture too; the level is the CPUID family.
void GetSystemInfo(SYSTEM_INFO* info);

// The four registers (eax, ebx, ecx, edx) that the CPUID instruction returns
// for `function`; all zero on a processor without the instruction.
void Cpuid(int registers[4], int function);
