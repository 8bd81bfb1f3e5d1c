#include "sound/SdlLibrary.h"

#include <dlfcn.h>

#include "clock/ClockError.h"

namespace brontal {

namespace {

// Never closed: SDL leaves thread-local destructors and may keep threads of
// its own, which must not outlive its code.
void* library = nullptr;
SdlFunctions functions;

std::string& LibraryFile() {
    static std::string file = kSdlLibraryFile;
    return file;
}

// No sound at all can play without the library: the audio's fault, not a file's.
AudioDeviceError LoadError(const char* fallback) {
    const char* reason = ::dlerror();
    return AudioDeviceError(std::string("Cannot load the SDL2 library: ") + (reason != nullptr ? reason : fallback));
}

template <typename Function>
bool LookUp(void* handle, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(handle, name));
    return slot != nullptr;
}

void Load() {
    ::dlerror();
    void* handle = ::dlopen(LibraryFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw LoadError("not found");
    }
    SdlFunctions table;
    // Stops at the first missing function, so that dlerror() names it.
#define BRONTAL_SDL_LOOK_UP(name) &&LookUp(handle, #name, table.name)
    const bool complete = true BRONTAL_SDL_FUNCTIONS(BRONTAL_SDL_LOOK_UP);
#undef BRONTAL_SDL_LOOK_UP
    if (!complete) {
        AudioDeviceError error = LoadError("a function is missing");
        ::dlclose(handle);
        throw error;
    }
    functions = table;
    library = handle;
}

}  // namespace

const SdlFunctions& Sdl() {
    if (library == nullptr) {
        Load();
    }
    return functions;
}

bool SdlLoaded() { return library != nullptr; }

void SetSdlLibraryFile(std::string file) { LibraryFile() = std::move(file); }

}  // namespace brontal
