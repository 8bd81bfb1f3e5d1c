#include "sound/WaveFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "clock/ClockError.h"
#include "sound/SdlError.h"
#include "sound/SdlLibrary.h"

namespace brontal {

namespace {

constexpr Uint32 FourCc(const char (&name)[5]) {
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

bool ReadHeader(SDL_RWops* src, Sint64 position, ChunkHeader& header) {
    Uint32 words[2];
    if (Sdl().SDL_RWseek(src, position, RW_SEEK_SET) != position || Sdl().SDL_RWread(src, words, 4, 2) != 2) {
        return false;
    }
    header.id = SDL_SwapLE32(words[0]);
    header.length = SDL_SwapLE32(words[1]);
    return true;
}

// What the fmt chunk says, as far as the bound on the decoded size needs it.
struct WaveFormat {
    Uint16 tag = 0;  // the encoding; for WAVE_FORMAT_EXTENSIBLE, that of its sub-format
    Uint16 channels = 0;
    Uint32 rate = 0;
    Uint16 blockAlign = 0;
    Uint16 bits = 0;
    Uint16 samplesPerBlock = 0;  // ADPCM: as the extension declares it, 0 when it has none
};

constexpr Uint16 kPcm = 0x0001;
constexpr Uint16 kMsAdpcm = 0x0002;
constexpr Uint16 kIeeeFloat = 0x0003;
constexpr Uint16 kALaw = 0x0006;
constexpr Uint16 kMuLaw = 0x0007;
constexpr Uint16 kImaAdpcm = 0x0011;
constexpr Uint16 kExtensible = 0xFFFE;

bool ReadFormat(SDL_RWops* src, Sint64 position, Uint32 length, WaveFormat& format) {
    Uint8 body[26] = {};
    const Uint32 wanted = std::min<Uint32>(length, sizeof body);
    if (length < 16 || Sdl().SDL_RWseek(src, position, RW_SEEK_SET) != position ||
        Sdl().SDL_RWread(src, body, 1, wanted) != wanted) {
        return false;
    }
    const auto u16 = [&](int at) { return static_cast<Uint16>(body[at] | body[at + 1] << 8); };
    format.tag = u16(0);
    format.channels = u16(2);
    format.rate = static_cast<Uint32>(u16(4)) | static_cast<Uint32>(u16(6)) << 16;
    format.blockAlign = u16(12);
    format.bits = u16(14);
    if (wanted >= 20) format.samplesPerBlock = u16(18);
    if (format.tag == kExtensible) format.tag = wanted >= 26 ? u16(24) : 0;
    return true;
}

// Bytes that SDL's decoder gives at most for one byte of the encoding, and
// the most decoded bytes that are accepted of it. The limits keep the decode,
// which the tick waits for when the alarm or the chime opens its sound, under
// 100 ms with room to spare (bench/sound measures each at its limit): SDL
// copies PCM and float at about 1.5 GB/s, expands A-law and mu-law at about
// 1 GB/s and decodes ADPCM at about 300 MB/s, most of it spent on the fresh
// memory the samples go to. The opening sound stops a playing one on the same
// device without closing it, so the alarm that follows the chime in one second
// costs its own decode only. 64 MiB is 6.3 minutes of CD-quality stereo;
// 14 MiB of ADPCM, the encoding of voices and short cues, 5.5 minutes at
// 22050 Hz mono.
struct DecodeLimit {
    const char* name;
    std::uint64_t maxBytes;
};

std::optional<DecodeLimit> DecodeLimitOf(Uint16 tag) {
    switch (tag) {
    case kPcm: return DecodeLimit{"PCM", kMaxDecodedPcmBytes};
    case kIeeeFloat: return DecodeLimit{"IEEE float", kMaxDecodedPcmBytes};
    case kALaw: return DecodeLimit{"A-law", kMaxDecodedLawBytes};
    case kMuLaw: return DecodeLimit{"mu-law", kMaxDecodedLawBytes};
    case kImaAdpcm: return DecodeLimit{"IMA ADPCM", kMaxDecodedAdpcmBytes};
    case kMsAdpcm: return DecodeLimit{"MS ADPCM", kMaxDecodedAdpcmBytes};
    default: return std::nullopt;  // an encoding that SDL's loader refuses by itself
    }
}

// The most bytes that SDL can decode from a data chunk of that length.
std::uint64_t DecodedBytesAtMost(const WaveFormat& format, std::uint64_t dataBytes) {
    switch (format.tag) {
    case kPcm: return format.bits == 24 ? dataBytes / 3 * 4 + 4 : dataBytes;  // 24-bit becomes 32-bit
    case kALaw:
    case kMuLaw: return dataBytes * 2;
    case kImaAdpcm:
    case kMsAdpcm: {
        // Every block, the last one cut short too, decodes to at most its
        // frames: those that its size holds (two per byte and channel beside
        // the header) or those that the format declares, whichever is more.
        const std::uint64_t channels = std::max<Uint16>(format.channels, 1);
        const std::uint64_t align = std::max<Uint16>(format.blockAlign, 1);
        const std::uint64_t held = 2 + align * 2 / channels;
        const std::uint64_t frames = std::max<std::uint64_t>(held, format.samplesPerBlock);
        // Up to 2^32 blocks of up to 2^32 samples: that product can pass 64
        // bits, so it saturates.
        const std::uint64_t blocks = (dataBytes + align - 1) / align;
        const std::uint64_t blockBytes = frames * channels * 2;
        return blocks > UINT64_MAX / blockBytes ? UINT64_MAX : blocks * blockBytes;
    }
    default: return dataBytes;
    }
}

void CheckDecodedSize(const WaveFormat& format, std::uint64_t dataBytes) {
    const std::optional<DecodeLimit> limit = DecodeLimitOf(format.tag);
    if (!limit) {
        return;
    }
    const std::uint64_t decoded = DecodedBytesAtMost(format, dataBytes);
    if (decoded <= limit->maxBytes) {
        return;
    }
    const int sampleBytes = format.tag == kPcm || format.tag == kIeeeFloat ? (format.bits + 7) / 8 : 2;
    const std::uint64_t bytesPerSecond =
        std::uint64_t{format.rate} * format.channels * static_cast<std::uint64_t>(format.bits == 24 ? 4 : sampleBytes);
    const auto length = [&](std::uint64_t bytes) {
        std::string text = std::to_string(bytes >> 20) + " MiB";
        if (bytesPerSecond > 0) {
            char minutes[48];
            std::snprintf(minutes, sizeof minutes, " (%.1f minutes)", static_cast<double>(bytes) / static_cast<double>(bytesPerSecond) / 60);
            text += minutes;
        }
        return text;
    };
    const std::string message = std::string("WAVE file too long to play: its ") + limit->name + " sound at " +
                                std::to_string(format.rate) + " Hz, " + std::to_string(format.channels) +
                                (format.channels == 1 ? " channel" : " channels") + " decodes to " + length(decoded) +
                                ", more than the " + length(limit->maxBytes) + " played of this encoding";
    throw PlayerError(message);
}

// Walks the chunks the way SDL's loader does (the RIFF size bounding the
// search, odd lengths padded, the first "fmt " and "data" chunk taken) and
// refuses a file whose fmt or data chunk claims more bytes than the file has,
// and one that would decode to more than its encoding's limit.
// Anything else that is wrong is left to SDL, which reports it.
void CheckChunkLayout(SDL_RWops* src, Sint64 start) {
    const Sint64 size = Sdl().SDL_RWsize(src);
    if (size < 0) {
        ThrowSdlError();
    }
    if (size - start > kMaxWaveFileBytes) {
        throw PlayerError("WAVE file too big to play (over 256 MiB)");
    }
    ChunkHeader riff;
    if (!ReadHeader(src, start, riff)) {
        return;
    }
    Sint64 searchEnd = 0;
    Sint64 position = 0;  // of the current chunk's data
    if (riff.id == FourCc("RIFF")) {
        searchEnd = start + 8 + (riff.length == 0 ? Sint64{0xFFFFFFFF} : Sint64{riff.length});
        position = start + 12;
    } else if (riff.id == FourCc("WAVE")) {
        searchEnd = Sint64{0xFFFFFFFF};
        position = 4;
    } else {
        return;
    }
    Sint64 length = 0;
    bool fmtSeen = false;
    bool dataSeen = false;
    WaveFormat format;
    std::uint64_t dataBytes = 0;
    for (int count = 0; searchEnd > position + length + (length & 1); ++count) {
        if (count == kMaxChunks) {
            throw PlayerError("Chunk count in WAVE file exceeds limit of 10000");
        }
        const Sint64 next = position + length + (length & 1);
        ChunkHeader chunk;
        if (next + 8 > size || !ReadHeader(src, next, chunk)) {
            return;
        }
        position = next + 8;
        length = chunk.length;
        const bool isFmt = chunk.id == FourCc("fmt ") && !fmtSeen;
        const bool isData = chunk.id == FourCc("data") && !dataSeen;
        if ((isFmt || isData) && position + length > size) {
            throw PlayerError(isFmt ? "Truncated WAVE file (the fmt chunk runs past its end)"
                                    : "Truncated WAVE file (the data chunk runs past its end)");
        }
        if (isFmt && !ReadFormat(src, position, chunk.length, format)) {
            return;
        }
        if (isData) {
            dataBytes = chunk.length;
        }
        fmtSeen = fmtSeen || isFmt;
        dataSeen = dataSeen || isData;
        if (fmtSeen && dataSeen) {
            CheckDecodedSize(format, dataBytes);
            return;
        }
    }
}

void UseDefaultWaveHints() {
    // The layout check follows SDL's default search; keep an environment
    // setting from widening SDL's search past what was checked.
    Sdl().SDL_SetHintWithPriority(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "ignorezero", SDL_HINT_OVERRIDE);
}

struct CloseRWops {
    void operator()(SDL_RWops* src) const { Sdl().SDL_RWclose(src); }
};

}  // namespace

DecodedWave DecodeWave(SDL_RWops* src) {
    UseDefaultWaveHints();
    Sdl().SDL_ClearError();
    const Sint64 start = Sdl().SDL_RWtell(src);
    if (start < 0) {
        ThrowSdlError();
    }
    CheckChunkLayout(src, start);
    if (Sdl().SDL_RWseek(src, start, RW_SEEK_SET) != start) {
        ThrowSdlError();
    }
    DecodedWave wave;
    Uint8* samples = nullptr;
    if (Sdl().SDL_LoadWAV_RW(src, 0, &wave.audio, &samples, &wave.bytes) == nullptr) {
        ThrowSdlError();
    }
    wave.samples.reset(samples);
    if (wave.audio.freq < kMinWaveRate || wave.audio.freq > kMaxWaveRate) {
        throw PlayerError("Sample rate of " + std::to_string(wave.audio.freq) + " Hz not supported");
    }
    wave.bytes -= wave.bytes % static_cast<Uint32>(wave.frameBytes());
    return wave;
}

DecodedWave DecodeWaveFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw PlayerError("Couldn't open " + path + " (not a regular file)");
    }
    Sdl().SDL_ClearError();
    std::unique_ptr<SDL_RWops, CloseRWops> src(Sdl().SDL_RWFromFile(path.c_str(), "rb"));
    if (!src) {
        ThrowSdlError();
    }
    return DecodeWave(src.get());
}

}  // namespace brontal
