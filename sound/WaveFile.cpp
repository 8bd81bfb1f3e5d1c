#include "sound/WaveFile.h"

#include <sys/stat.h>

#include "clock/ClockError.h"
#include "sound/SdlError.h"
#include "sound/SdlLibrary.h"

namespace brontal {

namespace {

constexpr Uint32 fourcc(const char (&name)[5]) {
    return static_cast<Uint32>(static_cast<unsigned char>(name[0])) |
           static_cast<Uint32>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<Uint32>(static_cast<unsigned char>(name[2])) << 16 |
           static_cast<Uint32>(static_cast<unsigned char>(name[3])) << 24;
}

// The same limit as SDL's loader applies by default.
constexpr int kMaxChunks = 10000;

struct ChunkHeader {
    Uint32 id = 0;
    Uint32 length = 0;
};

bool readHeader(SDL_RWops* src, Sint64 position, ChunkHeader& header) {
    Uint32 words[2];
    if (sdl().SDL_RWseek(src, position, RW_SEEK_SET) != position ||
        sdl().SDL_RWread(src, words, 4, 2) != 2) {
        return false;
    }
    header.id = SDL_SwapLE32(words[0]);
    header.length = SDL_SwapLE32(words[1]);
    return true;
}

// Walks the chunks the way SDL's loader does (the RIFF size bounding the
// search, odd lengths padded, the first "fmt " and "data" chunk taken) and
// refuses a file whose fmt or data chunk claims more bytes than the file has.
// Anything else that is wrong is left to SDL, which reports it.
void checkChunkLayout(SDL_RWops* src, Sint64 start) {
    const Sint64 size = sdl().SDL_RWsize(src);
    if (size < 0) {
        throwSdlError();
    }
    if (size - start > kMaxWaveFileBytes) {
        throw PlayerError("WAVE file too big to play (over 256 MiB)");
    }
    ChunkHeader riff;
    if (!readHeader(src, start, riff)) {
        return;
    }
    Sint64 searchEnd = 0;
    Sint64 position = 0;  // of the current chunk's data
    if (riff.id == fourcc("RIFF")) {
        searchEnd = start + 8 + (riff.length == 0 ? Sint64{0xFFFFFFFF} : Sint64{riff.length});
        position = start + 12;
    } else if (riff.id == fourcc("WAVE")) {
        searchEnd = Sint64{0xFFFFFFFF};
        position = 4;
    } else {
        return;
    }
    Sint64 length = 0;
    bool fmtSeen = false;
    bool dataSeen = false;
    for (int count = 0; searchEnd > position + length + (length & 1); ++count) {
        if (count == kMaxChunks) {
            throw PlayerError("Chunk count in WAVE file exceeds limit of 10000");
        }
        const Sint64 next = position + length + (length & 1);
        ChunkHeader chunk;
        if (next + 8 > size || !readHeader(src, next, chunk)) {
            return;
        }
        position = next + 8;
        length = chunk.length;
        const bool isFmt = chunk.id == fourcc("fmt ") && !fmtSeen;
        const bool isData = chunk.id == fourcc("data") && !dataSeen;
        if ((isFmt || isData) && position + length > size) {
            throw PlayerError(isFmt ? "Truncated WAVE file (the fmt chunk runs past its end)"
                                    : "Truncated WAVE file (the data chunk runs past its end)");
        }
        fmtSeen = fmtSeen || isFmt;
        dataSeen = dataSeen || isData;
        if (fmtSeen && dataSeen) {
            return;
        }
    }
}

void useDefaultWaveHints() {
    // The layout check follows SDL's default search; keep an environment
    // setting from widening SDL's search past what was checked.
    sdl().SDL_SetHintWithPriority(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "ignorezero", SDL_HINT_OVERRIDE);
}

struct CloseRWops {
    void operator()(SDL_RWops* src) const { sdl().SDL_RWclose(src); }
};

}  // namespace

DecodedWave decodeWave(SDL_RWops* src) {
    useDefaultWaveHints();
    sdl().SDL_ClearError();
    const Sint64 start = sdl().SDL_RWtell(src);
    if (start < 0) {
        throwSdlError();
    }
    checkChunkLayout(src, start);
    if (sdl().SDL_RWseek(src, start, RW_SEEK_SET) != start) {
        throwSdlError();
    }
    DecodedWave wave;
    Uint8* samples = nullptr;
    if (sdl().SDL_LoadWAV_RW(src, 0, &wave.audio, &samples, &wave.bytes) == nullptr) {
        throwSdlError();
    }
    wave.samples.reset(samples);
    if (wave.audio.freq < kMinWaveRate || wave.audio.freq > kMaxWaveRate) {
        throw PlayerError("Sample rate of " + std::to_string(wave.audio.freq) + " Hz not supported");
    }
    wave.bytes -= wave.bytes % static_cast<Uint32>(wave.frameBytes());
    return wave;
}

DecodedWave decodeWaveFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw PlayerError("Couldn't open " + path + " (not a regular file)");
    }
    sdl().SDL_ClearError();
    std::unique_ptr<SDL_RWops, CloseRWops> src(sdl().SDL_RWFromFile(path.c_str(), "rb"));
    if (!src) {
        throwSdlError();
    }
    return decodeWave(src.get());
}

}  // namespace brontal
