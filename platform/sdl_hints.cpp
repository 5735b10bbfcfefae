#include "platform/sdl_hints.h"

#include <SDL.h>

namespace platform {

void setSdlHints()
{
    // SDL would otherwise turn SIGTERM and SIGINT into quit events nobody reads, and the
    // game could not be stopped from outside.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The name sound servers show for the program's audio streams.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Orvanta");
}

} // namespace platform
