#include "platform/modules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/last_error.h"
#include "platform/testing/module_testing.h"

namespace {

// The runtime library the program finds its optional exports in; it is part
// of every process, as if the program imported it.
constexpr const char* RuntimeModule = "d3d9.dll";

struct Module {
  // Exports offered by the built-in library, and those a test put in place.
  std::map<std::string, FARPROC> exports;
  std::map<std::string, FARPROC> installed;
  std::set<std::string> hiddenExports;
  bool hidden = false;
  // Created by InstallExport alone: it disappears with ResetModuleTesting.
  bool installedOnly = false;
  // Loaded while positive; loaded modules are found by GetModuleHandleA.
  int loadCount = 0;
  int initialLoadCount = 0;
};

std::map<std::string, std::unique_ptr<Module>>& ModuleTable() {
  static std::map<std::string, std::unique_ptr<Module>> table = [] {
    std::map<std::string, std::unique_ptr<Module>> modules;
    auto runtime = std::make_unique<Module>();
    runtime->loadCount = runtime->initialLoadCount = 1;
    modules.emplace(RuntimeModule, std::move(runtime));
    return modules;
  }();
  return table;
}

// Module names compare without case, and a name without an extension means
// a ".dll".
std::string NormalisedName(LPCSTR name) {
  std::string normalised(name);
  std::transform(normalised.begin(), normalised.end(), normalised.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (normalised.find('.') == std::string::npos) normalised += ".dll";
  return normalised;
}

Module* FindModule(LPCSTR name) {
  if (name == nullptr) return nullptr;
  const auto found = ModuleTable().find(NormalisedName(name));
  return found == ModuleTable().end() ? nullptr : found->second.get();
}

// The module of a name, created (not loaded) when it is new.
Module& ModuleNamed(LPCSTR name, bool fromInstall) {
  auto& slot = ModuleTable()[NormalisedName(name)];
  if (!slot) {
    slot = std::make_unique<Module>();
    slot->installedOnly = fromInstall;
  }
  return *slot;
}

Module* LoadedModule(HMODULE handle) {
  for (const auto& entry : ModuleTable()) {
    Module* module = entry.second.get();
    if (reinterpret_cast<HMODULE>(module) == handle) {
      return !module->hidden && module->loadCount > 0 ? module : nullptr;
    }
  }
  return nullptr;
}

HMODULE HandleOf(Module* module) {
  return reinterpret_cast<HMODULE>(module);
}

// The program's own module: the instance handed to WinMain.
HMODULE ProcessModule() {
  static int processImage;
  return reinterpret_cast<HMODULE>(&processImage);
}

// Export names below 0x10000 are ordinals, which no built-in module offers.
bool IsOrdinal(LPCSTR name) {
  return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

FARPROC ExportOf(const Module& module, const std::string& name) {
  if (module.hiddenExports.count(name) != 0) return nullptr;
  const auto installed = module.installed.find(name);
  if (installed != module.installed.end()) return installed->second;
  const auto offered = module.exports.find(name);
  return offered != module.exports.end() ? offered->second : nullptr;
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR name) {
  if (name == nullptr) return ProcessModule();
  Module* module = FindModule(name);
  if (module == nullptr || module->hidden || module->loadCount <= 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return HandleOf(module);
}

HMODULE LoadLibraryA(LPCSTR name) {
  Module* module = FindModule(name);
  if (module == nullptr || module->hidden) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++module->loadCount;
  return HandleOf(module);
}

BOOL FreeLibrary(HMODULE handle) {
  Module* module = LoadedModule(handle);
  if (module == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  --module->loadCount;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
  Module* module = LoadedModule(handle);
  FARPROC proc = module != nullptr && !IsOrdinal(name) ? ExportOf(*module, name) : nullptr;
  if (proc == nullptr) SetLastError(module == nullptr ? ERROR_MOD_NOT_FOUND : ERROR_PROC_NOT_FOUND);
  return proc;
}

void RegisterModuleExport(LPCSTR module, LPCSTR name, FARPROC proc) {
  if (module == nullptr || name == nullptr) return;
  Module& target = ModuleNamed(module, false);
  target.installedOnly = false;
  // A built-in library is linked into the program, so it is loaded from the start.
  if (target.initialLoadCount == 0) target.loadCount = target.initialLoadCount = 1;
  target.exports[name] = proc;
}

void SetModuleHidden(LPCSTR module, bool hidden) {
  if (module != nullptr) ModuleNamed(module, true).hidden = hidden;
}

void SetExportHidden(LPCSTR module, LPCSTR name, bool hidden) {
  if (module == nullptr || name == nullptr) return;
  Module& target = ModuleNamed(module, true);
  if (hidden) {
    target.hiddenExports.insert(name);
  } else {
    target.hiddenExports.erase(name);
  }
}

void InstallExport(LPCSTR module, LPCSTR name, FARPROC proc) {
  if (module == nullptr || name == nullptr) return;
  ModuleNamed(module, true).installed[name] = proc;
}

void ResetModuleTesting() {
  auto& table = ModuleTable();
  for (auto entry = table.begin(); entry != table.end();) {
    Module& module = *entry->second;
    if (module.installedOnly) {
      entry = table.erase(entry);
      continue;
    }
    module.installed.clear();
    module.hiddenExports.clear();
    module.hidden = false;
    module.loadCount = module.initialLoadCount;
    ++entry;
  }
}
