#include "sound/DeviceCloser.h"

#include <system_error>

#include "sound/SdlLibrary.h"

namespace brontal {

void DeviceCloser::close(SDL_AudioDeviceID device, bool quitAudio, std::function<void()> afterwards) {
    finish();
    const SdlFunctions& sdl = Sdl();
    const std::function<void()> task = [&sdl, device, quitAudio, afterwards = std::move(afterwards)] {
        sdl.SDL_CloseAudioDevice(device);
        if (quitAudio) {
            sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (afterwards) {
            afterwards();
        }
    };
    try {
        thread_ = std::thread(task);
    } catch (const std::system_error&) {
        task();  // no thread to be had: closed here, late rather than never
    }
}

void DeviceCloser::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace brontal
