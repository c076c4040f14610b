/*
 * Fills a Win32-style SYSTEM_INFO from POSIX sysconf and, on x86 builds, from CPUID leaf 1.
 * GetSystemInfo asks Cpuid for leaf 1 and derives the processor level and revision from its eax.
 * Cpuid checks the highest supported leaf before running the instruction and otherwise returns
 * zeros, so non-x86 builds report level 0 and revision 0. The processor count and page size come
 * from sysconf, while the processor mask and the 64 KiB allocation granularity are computed here.
 */
#include "platform/system_info.h"

#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

#if defined(__i386__) || defined(__x86_64__)
constexpr bool IntelArchitecture = true;
#else
constexpr bool IntelArchitecture = false;
#endif

// The family of CPUID function 1, with the extended family added as the
// processor's documentation says (families 6 and 15 carry it).
WORD ProcessorLevel(unsigned signature) {
  const unsigned family = (signature >> 8) & 0xF;
  // Only base family 15 takes the extended family here. For example, signature 0x00A20F10 has base
  // family 0xF and extended family 0x0A, which gives 25.
  const unsigned extended = family == 0xF ? (signature >> 20) & 0xFF : 0;
  return static_cast<WORD>(family + extended);
}

}  // namespace

void Cpuid(int registers[4], int function) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
#if defined(__i386__) || defined(__x86_64__)
  const unsigned leaf = static_cast<unsigned>(function);
  // The leaf's high bit selects the basic or the extended range for __get_cpuid_max. A leaf above
  // that maximum leaves all four registers at zero.
  if (static_cast<unsigned>(__get_cpuid_max(leaf & 0x80000000u, nullptr)) >= leaf) {
    __cpuid(function, eax, ebx, ecx, edx);
  }
#endif
  registers[0] = static_cast<int>(eax);
  registers[1] = static_cast<int>(ebx);
  registers[2] = static_cast<int>(ecx);
  registers[3] = static_cast<int>(edx);
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (info == nullptr) return;
  *info = SYSTEM_INFO{};
  int registers[4];
  Cpuid(registers, 1);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 on failure, so this falls back to one processor and the mask below keeps at
  // least one bit.
  const DWORD processors = online > 0 ? static_cast<DWORD>(online) : 1;
  info->wProcessorArchitecture =
      IntelArchitecture ? PROCESSOR_ARCHITECTURE_INTEL : PROCESSOR_ARCHITECTURE_UNKNOWN;
  info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
  info->dwNumberOfProcessors = processors;
  // The cap avoids a shift by the full width of the type. For example, 6 processors give (1 << 6)
  // - 1 = 0x3F.
  info->dwActiveProcessorMask = processors >= 64 ? ~UINT_PTR{0} : (UINT_PTR{1} << processors) - 1;
  info->dwAllocationGranularity = 64 * 1024;
  info->wProcessorLevel = ProcessorLevel(static_cast<unsigned>(registers[0]));
  // The low byte of eax holds the stepping in bits 0-3 and the model in bits 4-7.
  info->wProcessorRevision = static_cast<WORD>(registers[0] & 0xFF);
  info->dwProcessorType = IntelArchitecture ? 586 : 0;
}
