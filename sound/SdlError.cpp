#include "sound/SdlError.h"

#include "clock/ClockError.h"
#include "sound/SdlLibrary.h"

namespace brontal {

std::string SdlErrorText() {
    // Sdl() itself throws PlayerError when the library cannot be loaded.
    const char* text = Sdl().SDL_GetError();
    if (text == nullptr || *text == '\0') {
        return "Unknown audio error";
    }
    return text;
}

void ThrowSdlError() { throw PlayerError(SdlErrorText()); }

void ThrowSdlDeviceError() { throw AudioDeviceError(SdlErrorText()); }

}  // namespace brontal
