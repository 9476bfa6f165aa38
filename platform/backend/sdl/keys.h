// Desktop keys to the layer's virtual keys.
#pragma once

#include <SDL.h>

#include "win/types.h"

namespace sdl {

// The virtual key of a key press, or 0 for keys the layer has no code for.
WORD VirtualKeyFromSdl(const SDL_Keysym& key);

}  // namespace sdl
