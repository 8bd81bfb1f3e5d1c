#pragma once
// Closes an SDL audio device, and then SDL's audio, on a thread of its own.
// SDL's close lets the device's last buffers drain before it returns, about
// two buffers and the one under way: with the long buffers of a ringing
// alarm that is a quarter of a second, which a click that stops the alarm
// must not wait for. The device is paused before it is handed over, so it
// is silent from then on.
//
// SDL's audio is used by one thread at a time all the same: every other use
// of it waits for finish() first.
#include <SDL.h>

#include <functional>
#include <thread>

namespace brontal {

class DeviceCloser {
public:
    DeviceCloser() = default;
    ~DeviceCloser() { finish(); }
    DeviceCloser(const DeviceCloser&) = delete;
    DeviceCloser& operator=(const DeviceCloser&) = delete;

    // Closes device (and with quitAudio, SDL's audio after it), then runs
    // afterwards (which frees what the device's callback used), on the
    // closing thread. A close still under way is finished first.
    void close(SDL_AudioDeviceID device, bool quitAudio, std::function<void()> afterwards);
    // Waits until a close under way is done.
    void finish();
    bool busy() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

}  // namespace brontal
