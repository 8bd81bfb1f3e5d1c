#include "sound/SdlError.h"

#include "clock/ClockError.h"
#include "sound/SdlLibrary.h"

namespace brontal {

std::string sdlErrorText() {
    const char* text = sdl().SDL_GetError();
    if (text == nullptr || *text == '\0') {
        return "Unknown audio error";
    }
    return text;
}

void throwSdlError() {
    throw PlayerError(sdlErrorText());
}

}  // namespace brontal
