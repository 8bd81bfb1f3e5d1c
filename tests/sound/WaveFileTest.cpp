#include "sound/WaveFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TestSupport.h"
#include "clock/ClockError.h"

namespace brontal {
namespace {

using test::Bytes;
using test::chunk;
using test::fmtBody;
using test::pcmFmt;
using test::put16;
using test::riff;
using testing::HasSubstr;

DecodedWave decodeBytes(const Bytes& bytes) {
    SDL_RWops* src = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    try {
        DecodedWave wave = decodeWave(src);
        SDL_RWclose(src);
        return wave;
    } catch (...) {
        SDL_RWclose(src);
        throw;
    }
}

Bytes filled(size_t size, std::uint8_t value) {
    return Bytes(size, value);
}

// Mono MS ADPCM, 64-byte blocks of 116 frames each, with the standard coefficients.
Bytes msAdpcmWave(int blocks) {
    Bytes extra;
    put16(extra, 32);   // cbSize
    put16(extra, 116);  // samples per block
    put16(extra, 7);    // coefficient pairs
    for (int c : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}) {
        put16(extra, static_cast<std::uint16_t>(c));
    }
    Bytes data;
    for (int b = 0; b < blocks; ++b) {
        data.push_back(static_cast<std::uint8_t>(b % 7));  // predictor
        put16(data, 16);                                  // delta
        put16(data, 1200);                                // second sample
        put16(data, 1000);                                // first sample
        for (int i = 0; i < 57; ++i) {
            data.push_back(static_cast<std::uint8_t>(i * 37));
        }
    }
    return riff({chunk("fmt ", fmtBody(2, 1, 22050, 4, 64, extra)), chunk("data", data)});
}

// Mono IMA ADPCM, 256-byte blocks of 505 frames each.
Bytes imaAdpcmWave(int blocks) {
    Bytes extra;
    put16(extra, 2);
    put16(extra, 505);
    Bytes data;
    for (int b = 0; b < blocks; ++b) {
        put16(data, 1000);
        data.push_back(10);
        data.push_back(0);
        for (int i = 0; i < 252; ++i) {
            data.push_back(static_cast<std::uint8_t>(i * 53));
        }
    }
    return riff({chunk("fmt ", fmtBody(0x11, 1, 22050, 4, 256, extra)), chunk("data", data)});
}

Bytes extensiblePcmWave(int frames) {
    Bytes extra;
    put16(extra, 22);  // cbSize
    put16(extra, 16);  // valid bits
    test::put32(extra, 3);
    const Bytes pcmGuid{1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    extra.insert(extra.end(), pcmGuid.begin(), pcmGuid.end());
    return riff({chunk("fmt ", fmtBody(0xFFFE, 2, 44100, 16, 4, extra)), chunk("data", test::tone16(frames, 2))});
}

struct Playable {
    const char* name;
    Bytes file;
    SDL_AudioFormat format;
    int channels;
    Uint32 frames;
};

void PrintTo(const Playable& p, std::ostream* os) {
    *os << p.name;
}

class PlayableWave : public testing::TestWithParam<Playable> {};

TEST_P(PlayableWave, DecodesToTheExpectedSamples) {
    const Playable& p = GetParam();
    const DecodedWave wave = decodeBytes(p.file);
    EXPECT_EQ(wave.audio.format, p.format);
    EXPECT_EQ(wave.audio.channels, p.channels);
    EXPECT_EQ(wave.frames(), p.frames);
    EXPECT_EQ(wave.bytes % static_cast<Uint32>(wave.frameBytes()), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PlayableWave,
    testing::Values(
        Playable{"pcm8_mono", riff({chunk("fmt ", pcmFmt(1, 11025, 8)), chunk("data", filled(300, 0x90))}),
                 AUDIO_U8, 1, 300},
        Playable{"pcm16_stereo", test::pcm16Wave(100, 2, 44100), AUDIO_S16LSB, 2, 100},
        Playable{"pcm24_stereo", riff({chunk("fmt ", pcmFmt(2, 48000, 24)), chunk("data", filled(600, 7))}),
                 AUDIO_S32LSB, 2, 100},
        Playable{"pcm32_mono", riff({chunk("fmt ", pcmFmt(1, 48000, 32)), chunk("data", filled(400, 7))}),
                 AUDIO_S32LSB, 1, 100},
        Playable{"float_stereo",
                 riff({chunk("fmt ", fmtBody(3, 2, 48000, 32, 8)), chunk("data", filled(800, 0))}),
                 AUDIO_F32LSB, 2, 100},
        Playable{"alaw_mono", riff({chunk("fmt ", fmtBody(6, 1, 8000, 8, 1)), chunk("data", filled(250, 0xD5))}),
                 AUDIO_S16SYS, 1, 250},
        Playable{"mulaw_stereo",
                 riff({chunk("fmt ", fmtBody(7, 2, 8000, 8, 2)), chunk("data", filled(250 * 2, 0xFF))}),
                 AUDIO_S16SYS, 2, 250},
        Playable{"ima_adpcm", imaAdpcmWave(3), AUDIO_S16SYS, 1, 3 * 505},
        Playable{"ms_adpcm", msAdpcmWave(3), AUDIO_S16SYS, 1, 3 * 116},
        Playable{"extensible_pcm16", extensiblePcmWave(50), AUDIO_S16LSB, 2, 50},
        Playable{"riff_size_past_the_end",
                 riff({chunk("fmt ", pcmFmt(1, 8000, 16)), chunk("data", filled(20, 1))}, 0x7FFFFFF0u),
                 AUDIO_S16LSB, 1, 10},
        Playable{"odd_data_without_pad_byte",
                 [] {
                     Bytes file = riff({chunk("fmt ", pcmFmt(1, 8000, 8)), chunk("data", filled(21, 0x90))});
                     file.pop_back();
                     return file;
                 }(),
                 AUDIO_U8, 1, 21},
        Playable{"no_samples", riff({chunk("fmt ", pcmFmt(2, 44100, 16)), chunk("data", {})}), AUDIO_S16LSB, 2,
                 0}),
    [](const testing::TestParamInfo<Playable>& info) { return std::string(info.param.name); });

struct Damaged {
    const char* name;
    Bytes file;
    const char* error;  // a part of the expected text
};

void PrintTo(const Damaged& d, std::ostream* os) {
    *os << d.name;
}

class DamagedWave : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedWave, RaisesAReadableError) {
    const Damaged& d = GetParam();
    try {
        decodeBytes(d.file);
        FAIL() << "decoded a damaged file";
    } catch (const PlayerError& error) {
        EXPECT_THAT(error.what(), HasSubstr(d.error));
    }
}

Bytes garbage() {
    Bytes out;
    std::uint32_t x = 12345;
    for (int i = 0; i < 500; ++i) {
        x = x * 1103515245 + 12345;
        out.push_back(static_cast<std::uint8_t>(x >> 16));
    }
    return out;
}

Bytes manyChunks() {
    Bytes out;
    test::putId(out, "RIFF");
    test::put32(out, 0);
    test::putId(out, "WAVE");
    for (int i = 0; i < 10001; ++i) {
        const Bytes junk = chunk("junk", {});
        out.insert(out.end(), junk.begin(), junk.end());
    }
    const Bytes tail = riff({chunk("fmt ", pcmFmt(1, 8000, 8)), chunk("data", filled(8, 0x80))});
    out.insert(out.end(), tail.begin() + 12, tail.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedWave,
    testing::Values(
        Damaged{"riff_id_only", Bytes{'R', 'I', 'F', 'F'}, "RIFF header"},
        Damaged{"garbage", garbage(), "not a Waveform file"},
        Damaged{"huge_data_length",
                riff({chunk("fmt ", pcmFmt(2, 44100, 16)), chunk("data", filled(400, 1), 0xFFFFFFF0u)}),
                "data chunk runs past its end"},
        Damaged{"data_one_byte_short",
                riff({chunk("fmt ", pcmFmt(2, 44100, 16)), chunk("data", filled(400, 1), 401)}),
                "data chunk runs past its end"},
        Damaged{"huge_fmt_length", riff({chunk("fmt ", pcmFmt(2, 44100, 16), 0x7FFFFFFFu)}),
                "fmt chunk runs past its end"},
        Damaged{"zero_channels",
                riff({chunk("fmt ", fmtBody(1, 0, 44100, 16, 2)), chunk("data", filled(40, 1))}),
                "Invalid number of channels"},
        Damaged{"zero_rate", riff({chunk("fmt ", pcmFmt(1, 0, 16)), chunk("data", filled(40, 1))}),
                "Invalid sample rate"},
        Damaged{"rate_of_a_million", riff({chunk("fmt ", pcmFmt(1, 1000000, 16)), chunk("data", filled(40, 1))}),
                "Sample rate of 1000000 Hz not supported"},
        Damaged{"rate_of_one_hertz", riff({chunk("fmt ", pcmFmt(1, 1, 8)), chunk("data", filled(40, 1))}),
                "Sample rate of 1 Hz not supported"},
        Damaged{"fmt_too_short", riff({chunk("fmt ", filled(8, 1)), chunk("data", filled(40, 1))}),
                "fmt chunk length (too small)"},
        Damaged{"no_data_chunk", riff({chunk("fmt ", pcmFmt(1, 8000, 16))}), "Missing data chunk"},
        Damaged{"data_before_fmt", riff({chunk("data", filled(40, 1)), chunk("fmt ", pcmFmt(1, 8000, 16))}),
                "fmt chunk after data chunk"},
        Damaged{"frames_split_by_block_alignment",
                riff({chunk("fmt ", fmtBody(1, 2, 44100, 16, 3)), chunk("data", filled(40, 1))}),
                "Unsupported block alignment"},
        Damaged{"twelve_bit_pcm", riff({chunk("fmt ", pcmFmt(1, 8000, 12)), chunk("data", filled(40, 1))}),
                "12-bit PCM format not supported"},
        Damaged{"too_many_chunks", manyChunks(), "Chunk count"}),
    [](const testing::TestParamInfo<Damaged>& info) { return std::string(info.param.name); });

TEST(WaveFile, RefusesAFileTooBigWithoutReadingIt) {
    test::TempDir dir;
    const std::string path = dir.file("big.wav");
    test::writeFile(path, test::pcm16Wave(100, 2, 44100));
    std::filesystem::resize_file(path, (std::uintmax_t{256} << 20) + 1);  // sparse: nothing is written
    EXPECT_THROW(
        try { decodeWaveFile(path); } catch (const PlayerError& error) {
            EXPECT_THAT(error.what(), HasSubstr("too big"));
            throw;
        },
        PlayerError);
}

TEST(WaveFile, RefusesAPipeOrFolderWithoutOpeningIt) {
    test::TempDir dir;
    const std::string pipe = dir.file("pipe.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, dir.file("")}) {
        try {
            decodeWaveFile(path);  // opening a pipe would wait for a writer forever
            ADD_FAILURE() << path;
        } catch (const PlayerError& error) {
            EXPECT_THAT(error.what(), HasSubstr("not a regular file"));
        }
    }
}

}  // namespace
}  // namespace brontal
