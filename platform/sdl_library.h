// The SDL functions the window system calls, looked up when a display is
// first opened rather than linked: a run without windows (headless, or with
// no display) then never loads SDL and the many libraries it brings (audio,
// Wayland, the X extensions), whose loading would cost such a run more time
// than anything but its picture.
#pragma once

#include <SDL.h>

// SDL_BlitSurface is a macro for SDL_UpperBlit, which is what the list names.
#define LUMAGRID_SDL_FUNCTIONS(X)       \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateWindow)                   \
  X(SDL_DestroyWindow)                  \
  X(SDL_FreeSurface)                    \
  X(SDL_GetCurrentDisplayMode)          \
  X(SDL_GetCurrentVideoDriver)          \
  X(SDL_GetDisplayUsableBounds)         \
  X(SDL_GetWindowFromID)                \
  X(SDL_GetWindowPosition)              \
  X(SDL_GetWindowSize)                  \
  X(SDL_GetWindowSurface)               \
  X(SDL_HideWindow)                     \
  X(SDL_InitSubSystem)                  \
  X(SDL_PollEvent)                      \
  X(SDL_PushEvent)                      \
  X(SDL_RegisterEvents)                 \
  X(SDL_SetHint)                        \
  X(SDL_SetHintWithPriority)            \
  X(SDL_SetSurfaceBlendMode)            \
  X(SDL_SetWindowIcon)                  \
  X(SDL_SetWindowPosition)              \
  X(SDL_SetWindowSize)                  \
  X(SDL_ShowMessageBox)                 \
  X(SDL_ShowWindow)                     \
  X(SDL_UpdateWindowSurface)            \
  X(SDL_UpperBlit)                      \
  X(SDL_WaitEvent)                      \
  X(SDL_free)

struct SdlLibrary {
#define LUMAGRID_SDL_MEMBER(name) decltype(&::name) name = nullptr;
  LUMAGRID_SDL_FUNCTIONS(LUMAGRID_SDL_MEMBER)
#undef LUMAGRID_SDL_MEMBER
};

// Opens SDL and looks its functions up, the first time; false, with one line
// on standard error, when the library or one of the functions cannot be
// found.
bool OpenSdlLibrary();

// The functions, once OpenSdlLibrary has succeeded.
const SdlLibrary& Sdl();
