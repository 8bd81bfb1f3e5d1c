#include "sound/SdlError.h"

#include <SDL.h>

#include "clock/ClockError.h"

namespace brontal {

std::string sdlErrorText() {
    const char* text = SDL_GetError();
    if (text == nullptr || *text == '\0') {
        return "Unknown audio error";
    }
    return text;
}

void throwSdlError() {
    throw PlayerError(sdlErrorText());
}

}  // namespace brontal
