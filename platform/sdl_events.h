// What SDL's events mean for the windows of this layer: window events,
// keys and dropped files become messages in the queue.
#pragma once

#include <SDL.h>

#include "platform/window.h"

SDL_Window* NativeOf(const Window& window);

// Handles one event from SDL's queue.
void HandleSdlEvent(const SDL_Event& event);
