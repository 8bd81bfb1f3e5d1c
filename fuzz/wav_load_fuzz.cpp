// The loading path of the wave player on arbitrary bytes: the chunk layout
// check, SDL's decoder, and the first buffers of conversion to a usual device
// format. Any input must end in a decoded sound or a PlayerError.
#include <SDL.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "clock/ClockError.h"
#include "sound/WaveFile.h"
#include "sound/WaveStream.h"

namespace {

struct CloseRWops {
    void operator()(SDL_RWops* src) const { SDL_RWclose(src); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > INT_MAX) {
        return 0;
    }
    std::unique_ptr<SDL_RWops, CloseRWops> src(SDL_RWFromConstMem(data, static_cast<int>(size)));
    if (!src) {
        return 0;
    }
    try {
        brontal::DecodedWave wave = brontal::DecodeWave(src.get());
        SDL_AudioSpec device{};
        device.freq = 48000;
        device.format = AUDIO_F32SYS;
        device.channels = 2;
        device.samples = 1024;
        brontal::WaveStream stream(std::move(wave), device);
        std::vector<Uint8> buffer(1024 * 2 * 4);
        for (int i = 0; i < 16 && !stream.ended(); ++i) {
            stream.fill(buffer.data(), static_cast<int>(buffer.size()));
        }
    } catch (const brontal::PlayerError&) {}
    return 0;
}
