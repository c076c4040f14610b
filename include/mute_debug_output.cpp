/*
 * Forwards mute and unmute requests to the "DebugSetMute" exports of d3d9.dll and d3d9d.dll, kept
 * in one shared state once found. A registry switch, read once, can turn every request into
 * nothing. ResetMuteDebugOutput clears the exports and the switch so that tests can look them up
 * again.
 */
#include "include/mute_debug_output.h"

#include "d3d/shader_validator.h"
#include "include/testing/mute_debug_output_testing.h"
#include "platform/modules.h"
#include "platform/registry.h"

namespace {

enum class Switch { NotRead, Off, On };

struct MuteState {
  DebugSetMuteProc runtime = nullptr;
  DebugSetMuteProc debugRuntime = nullptr;
  Switch doNotMute = Switch::NotRead;
};

MuteState state;

// The module's "DebugSetMute", if the module is already loaded. The extra
// reference taken keeps it loaded for as long as the address is kept.
DebugSetMuteProc FindMuteExport(LPCSTR moduleName) {
  // A module that is not yet loaded is never loaded here, so its export stays null until a later
  // search.
  if (GetModuleHandleA(moduleName) == nullptr) return nullptr;
  const HMODULE module = LoadLibraryA(moduleName);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<DebugSetMuteProc>(GetProcAddress(module, "DebugSetMute"));
}

Switch ReadDoNotMute() {
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Direct3D", &key) != ERROR_SUCCESS) {
    return Switch::Off;
  }
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG read = RegQueryValueExA(key, "LumagridDoNotMute", nullptr, &type,
                                     reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // A missing key, a missing value or a value that is not a DWORD all count as Off.
  return read == ERROR_SUCCESS && type == REG_DWORD && value != 0 ? Switch::On : Switch::Off;
}

}  // namespace

void MuteDebugOutput(DWORD mute) {
  // The search is repeated on each call while neither export has been found, so a runtime loaded
  // later is still picked up; once either one is found, the other is not searched for again.
  if (state.runtime == nullptr && state.debugRuntime == nullptr) {
    state.runtime = FindMuteExport("d3d9.dll");
    state.debugRuntime = FindMuteExport("d3d9d.dll");
  }
  if (state.doNotMute == Switch::NotRead) state.doNotMute = ReadDoNotMute();
  // The switch is checked after the search, so with it on, neither export is called even when
  // found.
  if (state.doNotMute == Switch::On) return;
  if (state.runtime != nullptr) state.runtime(mute);
  if (state.debugRuntime != nullptr) state.debugRuntime(mute);
}

void ResetMuteDebugOutput() {
  state = MuteState{};
}
