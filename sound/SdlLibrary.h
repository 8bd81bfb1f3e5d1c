#pragma once
// SDL2 opened at run time, the first time one of its functions is needed,
// rather than linked: a session that never plays a sound never maps SDL and
// the thirty-odd libraries it depends on. SDL's headers still give the types,
// constants and signatures; the functions are called through the table
// below, which holds exactly the ones the player uses.
//
// Loading happens on the user-interface thread. SDL's audio thread only calls
// through the table once it is loaded, and a loaded library stays loaded.
#include <SDL.h>

#include <string>

// Every function looked up, each a real export of libSDL2 (SDL_LoadWAV,
// SDL_SwapLE32 or SDL_AUDIO_BITSIZE, say, are macros over these or plain
// arithmetic and need no entry).
// clang-format off
#define BRONTAL_SDL_FUNCTIONS(X)                                                 \
    /* errors and hints */                                                      \
    X(SDL_GetError)                                                             \
    X(SDL_ClearError)                                                           \
    X(SDL_SetHint)                                                              \
    X(SDL_SetHintWithPriority)                                                  \
    /* the audio subsystem and its devices */                                   \
    X(SDL_InitSubSystem)                                                        \
    X(SDL_QuitSubSystem)                                                        \
    X(SDL_OpenAudioDevice)                                                      \
    X(SDL_CloseAudioDevice)                                                     \
    X(SDL_PauseAudioDevice)                                                     \
    X(SDL_LockAudioDevice)                                                      \
    X(SDL_UnlockAudioDevice)                                                    \
    X(SDL_GetAudioDeviceStatus)                                                 \
    /* reading and decoding files */                                            \
    X(SDL_RWFromFile)                                                           \
    X(SDL_RWFromConstMem)                                                       \
    X(SDL_RWsize)                                                               \
    X(SDL_RWseek)                                                               \
    X(SDL_RWtell)                                                               \
    X(SDL_RWread)                                                               \
    X(SDL_RWclose)                                                              \
    X(SDL_LoadWAV_RW)                                                           \
    X(SDL_FreeWAV)                                                              \
    /* format conversion */                                                     \
    X(SDL_NewAudioStream)                                                       \
    X(SDL_AudioStreamPut)                                                       \
    X(SDL_AudioStreamGet)                                                       \
    X(SDL_AudioStreamAvailable)                                                 \
    X(SDL_AudioStreamFlush)                                                     \
    X(SDL_AudioStreamClear)                                                     \
    X(SDL_FreeAudioStream)
// clang-format on

namespace brontal {

// The library's file name as its package installs it.
inline constexpr const char* kSdlLibraryFile = "libSDL2-2.0.so.0";

// One pointer per function, named as SDL names it: Sdl().SDL_GetError().
struct SdlFunctions {
// A declarator names the member; it takes no parentheses.
#define BRONTAL_SDL_MEMBER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
    BRONTAL_SDL_FUNCTIONS(BRONTAL_SDL_MEMBER)
#undef BRONTAL_SDL_MEMBER
};

// SDL's functions, loading the library on the first call. When the library or
// one of the functions is missing, throws AudioDeviceError ("Cannot load the SDL2
// library: " and the dynamic loader's reason), holds on to nothing and tries
// again on the next call.
const SdlFunctions& Sdl();

// Whether the library has been loaded.
bool SdlLoaded();

// The file the next load opens, kSdlLibraryFile unless set; tests point it at
// a missing library. A library already loaded stays in use.
void SetSdlLibraryFile(std::string file);

}  // namespace brontal
