// Writes the clock's own alarm sound to a WAV file, to listen to it or to
// look at it: alarm-tone FILE.wav
#include <cstdio>
#include <vector>

#include "sound/AlarmTone.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.wav\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> wave = brontal::AlarmToneWave();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(wave.data(), 1, wave.size(), out) != wave.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
