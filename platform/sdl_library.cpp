#include "platform/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// The library's name as a program linked against it would ask for it.
constexpr char kSdlLibraryName[] = "libSDL2-2.0.so.0";

SdlLibrary library;

bool LookUp(void* handle) {
  bool found = true;
#define LUMAGRID_SDL_LOOKUP(name)                                           \
  library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  found = found && library.name != nullptr;
  LUMAGRID_SDL_FUNCTIONS(LUMAGRID_SDL_LOOKUP)
#undef LUMAGRID_SDL_LOOKUP
  return found;
}

}  // namespace

bool OpenSdlLibrary() {
  // Kept open for the rest of the process, as a linked library would be.
  static const bool opened = [] {
    void* handle = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr && LookUp(handle)) return true;
    const char* why = dlerror();
    std::fprintf(stderr, "lumagrid: cannot use %s: %s\n", kSdlLibraryName,
                 why != nullptr ? why : "a function is missing");
    return false;
  }();
  return opened;
}

const SdlLibrary& Sdl() {
  return library;
}
