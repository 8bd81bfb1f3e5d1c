#include "sound/SdlLibrary.h"

#include <dlfcn.h>

#include "clock/ClockError.h"

namespace brontal {

namespace {

// Never closed: SDL leaves thread-local destructors and may keep threads of
// its own, which must not outlive its code.
void* library = nullptr;
SdlFunctions functions;

std::string& libraryFile() {
    static std::string file = kSdlLibraryFile;
    return file;
}

PlayerError loadError(const char* fallback) {
    const char* reason = ::dlerror();
    return PlayerError(std::string("Cannot load the SDL2 library: ") + (reason != nullptr ? reason : fallback));
}

template <typename Function>
bool lookUp(void* handle, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(handle, name));
    return slot != nullptr;
}

void load() {
    ::dlerror();
    void* handle = ::dlopen(libraryFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw loadError("not found");
    }
    SdlFunctions table;
    // Stops at the first missing function, so that dlerror() names it.
#define BRONTAL_SDL_LOOK_UP(name) && lookUp(handle, #name, table.name)
    const bool complete = true BRONTAL_SDL_FUNCTIONS(BRONTAL_SDL_LOOK_UP);
#undef BRONTAL_SDL_LOOK_UP
    if (!complete) {
        PlayerError error = loadError("a function is missing");
        ::dlclose(handle);
        throw error;
    }
    functions = table;
    library = handle;
}

}  // namespace

const SdlFunctions& sdl() {
    if (library == nullptr) {
        load();
    }
    return functions;
}

bool sdlLoaded() {
    return library != nullptr;
}

void setSdlLibraryFile(std::string file) {
    libraryFile() = std::move(file);
}

}  // namespace brontal
