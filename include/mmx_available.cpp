/*
 * Decides whether MMX code paths may run, keeping the answer in one shared state. The registry
 * switch is consulted before the processor. The processor is examined at most once per process.
 * ResetMmxAvailable clears both answers so that tests can ask again.
 */
#include "include/mmx_available.h"

#include "include/testing/mmx_available_testing.h"
#include "platform/registry.h"
#include "platform/system_info.h"

namespace {

// The feature flag (CPUID function 1, edx) of the MMX instructions.
constexpr unsigned MmxFeatureBit = 1u << 23;
// The first processor level (the Pentium) that can have MMX.
constexpr WORD FirstMmxLevel = 5;

enum class Answer { NotKnown, Yes, No };

struct MmxState {
  bool disabledByRegistry = false;
  Answer processor = Answer::NotKnown;
};

MmxState state;

// Returns false when the key or value cannot be read or the value is not a REG_DWORD; only a
// non-zero DWORD disables MMX.
bool RegistryDisablesMmx() {
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Direct3D", &key) != ERROR_SUCCESS) return false;
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG read =
      RegQueryValueExA(key, "DisableMMX", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

bool ProcessorHasMmx() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  // A non-x86 processor, or one below level 5, is answered without running CPUID.
  if (info.wProcessorArchitecture != PROCESSOR_ARCHITECTURE_INTEL) return false;
  if (info.wProcessorLevel < FirstMmxLevel) return false;
  int registers[4];
  Cpuid(registers, 1);
  return (static_cast<unsigned>(registers[3]) & MmxFeatureBit) != 0;
}

}  // namespace

bool MmxAvailable() {
  // The registry is read again on every call until it first reports MMX disabled; after that the
  // flag sticks and the registry is never read again.
  if (!state.disabledByRegistry && RegistryDisablesMmx()) state.disabledByRegistry = true;
  if (state.disabledByRegistry) return false;
  if (state.processor == Answer::NotKnown) {
    state.processor = ProcessorHasMmx() ? Answer::Yes : Answer::No;
  }
  return state.processor == Answer::Yes;
}

void ResetMmxAvailable() {
  state = MmxState{};
}
