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

// The reader works on the vector's own storage, so bytes has to outlive the decoding. The reader
// is closed on both ways out: after a result, and after a failure before the same exception goes
// on to the test.
DecodedWave decodeBytes(const Bytes& bytes) {
    SDL_RWops* src = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    try {
        DecodedWave wave = DecodeWave(src);
        SDL_RWclose(src);
        return wave;
    } catch (...) {
        SDL_RWclose(src);
        throw;
    }
}

// Parentheses pick the constructor taking a count and a value; braces would mean a list of two
// elements.
Bytes filled(size_t size, std::uint8_t value) { return Bytes(size, value); }

// Mono MS ADPCM, 64-byte blocks of 116 frames each, with the standard coefficients.
Bytes msAdpcmWave(int blocks) {
    Bytes extra;
    // Counts the extension bytes that follow it: 2 for the frames per block, 2 for the number of
    // pairs and 7 pairs of 4 bytes, 2 + 2 + 28 = 32.
    put16(extra, 32);   // cbSize
    put16(extra, 116);  // samples per block
    put16(extra, 7);    // coefficient pairs
    for (int c : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}) {
        // The cast keeps the two's complement bits of negative coefficients: -256 is stored as
        // 0xFF00.
        put16(extra, static_cast<std::uint16_t>(c));
    }
    Bytes data;
    for (int b = 0; b < blocks; ++b) {
        // Each block picks one of the 7 coefficient pairs by index, so the remainder keeps it
        // within 0 to 6 however many blocks are asked for.
        data.push_back(static_cast<std::uint8_t>(b % 7));  // predictor
        put16(data, 16);                                   // delta
        put16(data, 1200);                                 // second sample
        put16(data, 1000);                                 // first sample
        // These 57 bytes and the 7 of the block header make 64. Each byte holds two 4-bit codes
        // and the header two whole samples, so a block gives 57 * 2 + 2 = 116 frames.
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
        // The 4-byte block header is a starting sample, a step index (valid from 0 to 88) and a
        // reserved byte that is zero.
        put16(data, 1000);
        data.push_back(10);
        data.push_back(0);
        // 4 header bytes + 252 = 256. The codes give 252 * 2 = 504 frames and the header's sample
        // one more, hence the 505 declared above.
        for (int i = 0; i < 252; ++i) {
            data.push_back(static_cast<std::uint8_t>(i * 53));
        }
    }
    return riff({chunk("fmt ", fmtBody(0x11, 1, 22050, 4, 256, extra)), chunk("data", data)});
}

// 16-bit stereo PCM under the extensible tag 0xFFFE, where the real encoding is named by a GUID.
// The extension is 2 bytes of valid bits, 4 of channel mask (3: front left and right) and 16 of
// GUID, 22 in all.
Bytes extensiblePcmWave(int frames) {
    Bytes extra;
    put16(extra, 22);  // cbSize
    put16(extra, 16);  // valid bits
    test::put32(extra, 3);
    // The GUID starts with the plain format tag, low byte first: 1 is PCM.
    const Bytes pcmGuid{1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    extra.insert(extra.end(), pcmGuid.begin(), pcmGuid.end());
    return riff({chunk("fmt ", fmtBody(0xFFFE, 2, 44100, 16, 4, extra)), chunk("data", test::tone16(frames, 2))});
}

struct Playable {
    // Also becomes part of the GoogleTest name, so it has to be unique in its table and made of
    // letters, digits and underscores.
    const char* name;
    Bytes file;
    // The format after decoding, which can differ from the one stored: 24-bit samples come out as
    // 32-bit, and A-law, mu-law and ADPCM as 16-bit.
    SDL_AudioFormat format;
    int channels;
    // Counts one sample for every channel as one frame: 600 bytes of 24-bit stereo are 600 / (3 *
    // 2) = 100.
    Uint32 frames;
};

// GoogleTest finds this through the argument's namespace and shows the case by name in its
// messages; otherwise it would dump the struct's raw bytes.
void PrintTo(const Playable& p, std::ostream* os) { *os << p.name; }

class PlayableWave : public testing::TestWithParam<Playable> {};

TEST_P(PlayableWave, DecodesToTheExpectedSamples) {
    const Playable& p = GetParam();
    const DecodedWave wave = decodeBytes(p.file);
    EXPECT_EQ(wave.audio.format, p.format);
    EXPECT_EQ(wave.audio.channels, p.channels);
    EXPECT_EQ(wave.frames(), p.frames);
    // The decoded length must be a whole number of frames, with no part of one left at the end.
    EXPECT_EQ(wave.bytes % static_cast<Uint32>(wave.frameBytes()), 0u);
}

// clang-format off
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
                 riff({chunk("fmt ", fmtBody(7, 2, 8000, 8, 2)), chunk("data", filled(std::size_t{250} * 2, 0xFF))}),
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
                 0},
        Playable{"lowest_rate", riff({chunk("fmt ", pcmFmt(1, kMinWaveRate, 8)), chunk("data", filled(40, 0x90))}),
                 AUDIO_U8, 1, 40},
        Playable{"highest_rate", riff({chunk("fmt ", pcmFmt(1, kMaxWaveRate, 8)), chunk("data", filled(40, 0x90))}),
                 AUDIO_U8, 1, 40}),
    [](const testing::TestParamInfo<Playable>& info) { return std::string(info.param.name); });
// clang-format on

struct Damaged {
    const char* name;
    Bytes file;
    // Matched as a substring, so wording around it may change without breaking the case.
    const char* error;  // a part of the expected text
};

void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }

class DamagedWave : public testing::TestWithParam<Damaged> {};

// FAIL() leaves the test at once when decoding succeeds. An exception of another type is not
// caught here and GoogleTest reports it as a failure, so an error has to arrive as a PlayerError.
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
        // Unsigned arithmetic wraps modulo 2^32, so each run produces the same 500 bytes. Bits 16
        // to 23 are taken, as the lowest bits of such a generator repeat after a few steps.
        x = x * 1103515245 + 12345;
        out.push_back(static_cast<std::uint8_t>(x >> 16));
    }
    return out;
}

// Puts 10001 empty chunks of 8 bytes each, 80008 bytes, ahead of a playable fmt and data pair. The
// sound itself is well formed, so the count is what the expected error has to be about.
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
    // Skips the 12 bytes of "RIFF", size and "WAVE", since out already has its own.
    out.insert(out.end(), tail.begin() + 12, tail.end());
    return out;
}

// clang-format off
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
        // The walk over the chunks steps over the pad byte of an odd one.
        Damaged{"data_short_after_an_odd_chunk",
                riff({chunk("fmt ", pcmFmt(1, 8000, 8)), chunk("LIST", filled(5, 'a')),
                      chunk("data", filled(40, 1), 41)}),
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
        Damaged{"rate_just_below_the_lowest",
                riff({chunk("fmt ", pcmFmt(1, kMinWaveRate - 1, 8)), chunk("data", filled(40, 1))}),
                "Sample rate of 999 Hz not supported"},
        Damaged{"rate_just_above_the_highest",
                riff({chunk("fmt ", pcmFmt(1, kMaxWaveRate + 1, 8)), chunk("data", filled(40, 1))}),
                "Sample rate of 384001 Hz not supported"},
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
// clang-format on

TEST(WaveFile, RefusesAFileTooBigWithoutReadingIt) {
    test::TempDir dir;
    const std::string path = dir.file("big.wav");
    test::writeFile(path, test::pcm16Wave(100, 2, 44100));
    // Grows the file to 268435457 bytes, one more than 256 MiB. Its beginning stays a well-formed
    // WAV.
    std::filesystem::resize_file(path, (std::uintmax_t{256} << 20) + 1);  // sparse: nothing is written
    EXPECT_THROW(
        try { DecodeWaveFile(path); } catch (const PlayerError& error) {
            EXPECT_THAT(error.what(), HasSubstr("too big"));
            // EXPECT_THROW needs to see the exception too; without this rethrow it would report
            // that nothing was thrown.
            throw;
        },
        PlayerError);
}

// A file of the header's bytes followed by zeros up to its size, read through
// SDL without being held anywhere; counts the bytes that are read.
class VirtualFile {
public:
    VirtualFile(Bytes header, std::uint64_t size) : header_(std::move(header)), size_(size) {
        ops_ = SDL_AllocRW();
        // SDL calls plain function pointers, so the lambdas below capture nothing and reach their
        // object through this pointer by way of self().
        ops_->hidden.unknown.data1 = this;
        ops_->size = [](SDL_RWops* ops) { return static_cast<Sint64>(self(ops).size_); };
        ops_->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
            VirtualFile& file = self(ops);
            const Sint64 base = whence == RW_SEEK_SET   ? 0
                                : whence == RW_SEEK_CUR ? static_cast<Sint64>(file.at_)
                                                        : static_cast<Sint64>(file.size_);
            // A target before the start is refused and the position stays as it was. One past the
            // end is accepted, and a read there gives nothing.
            if (base + offset < 0) return -1;
            file.at_ = static_cast<std::uint64_t>(base + offset);
            return base + offset;
        };
        ops_->read = [](SDL_RWops* ops, void* out, size_t size, size_t count) -> size_t {
            VirtualFile& file = self(ops);
            const std::uint64_t wanted = std::uint64_t{size} * count;
            const std::uint64_t left = file.at_ < file.size_ ? file.size_ - file.at_ : 0;
            // Hands out whole items, as SDL's read counts them: with items of 4 bytes, 10 wanted
            // and 10 bytes left, 10 / 4 * 4 = 8 bytes are given and 2 is returned.
            const std::uint64_t given = std::min(wanted, left) / size * size;
            auto* bytes = static_cast<std::uint8_t*>(out);
            for (std::uint64_t i = 0; i < given; ++i) {
                const std::uint64_t at = file.at_ + i;
                bytes[i] = at < file.header_.size() ? file.header_[at] : 0;
            }
            file.at_ += given;
            file.read += given;
            return given / size;
        };
        ops_->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
        ops_->close = [](SDL_RWops*) { return 0; };
    }
    // Frees the SDL structure without calling its close function, so the object must outlive every
    // use of ops().
    ~VirtualFile() { SDL_FreeRW(ops_); }
    // A copy would share ops_, whose data1 still points at the first object, and both destructors
    // would free it.
    VirtualFile(const VirtualFile&) = delete;
    VirtualFile& operator=(const VirtualFile&) = delete;
    SDL_RWops* ops() { return ops_; }
    // Adds up across calls, so bytes read twice after a seek count twice.
    std::uint64_t read = 0;

private:
    static VirtualFile& self(SDL_RWops* ops) { return *static_cast<VirtualFile*>(ops->hidden.unknown.data1); }
    Bytes header_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
    SDL_RWops* ops_;
};

// A file whose data chunk of the given length follows the fmt chunk.
struct LongSound {
    const char* name;
    Bytes fmt;  // body of the fmt chunk
    std::uint32_t dataBytes;
    const char* refusal;  // empty: accepted
};

void PrintTo(const LongSound& s, std::ostream* os) { *os << s.name; }

class LongSoundTest : public testing::TestWithParam<LongSound> {};

TEST_P(LongSoundTest, RefusedBeforeDecodingOverItsEncodingsLimit) {
    const LongSound& s = GetParam();
    // The declared size covers "WAVE" (4), the fmt chunk's header (8) and body, the data chunk's
    // header (8) and the samples: with a 16-byte fmt body that is 36 + dataBytes. The sum holds
    // for bodies of even length, as chunk() would add a pad byte to an odd one.
    Bytes header = riff({chunk("fmt ", s.fmt)}, 4 + 8 + static_cast<std::uint32_t>(s.fmt.size()) + 8 + s.dataBytes);
    test::putId(header, "data");
    test::put32(header, s.dataBytes);
    VirtualFile file(header, header.size() + std::uint64_t{s.dataBytes});
    if (*s.refusal == '\0') {
        const DecodedWave wave = DecodeWave(file.ops());
        EXPECT_GT(wave.bytes, 0u);
        return;
    }
    try {
        DecodeWave(file.ops());
        // Does not end the test, so the count of bytes read is checked below as well.
        ADD_FAILURE() << "decoded";
    } catch (const PlayerError& error) {
        EXPECT_THAT(error.what(), HasSubstr(s.refusal));
    }
    // The headers take less than 100 bytes, so this bound leaves room for buffered reading but not
    // for going through megabytes of samples.
    EXPECT_LT(file.read, 4096u) << "the samples were read";
}

// The declared frame count is free of blockAlign, so a row can overstate it: 65535 frames in each
// of 200 blocks claim 65535 * 200 * 2 bytes, about 25 MiB, from a chunk of 51200 bytes.
Bytes imaFmt(std::uint16_t channels, std::uint16_t blockAlign, std::uint16_t samplesPerBlock) {
    Bytes extra;
    put16(extra, 2);
    put16(extra, samplesPerBlock);
    return fmtBody(0x11, channels, 22050, 4, blockAlign, extra);
}

// The table's stereo row agrees with itself: a 512-byte block has a 14-byte header, 498 bytes give
// 996 codes or 498 per channel, and the header's 2 samples make 500 frames.
Bytes msFmt(std::uint16_t channels, std::uint16_t blockAlign, std::uint16_t samplesPerBlock) {
    Bytes extra;
    put16(extra, 32);
    put16(extra, samplesPerBlock);
    put16(extra, 7);
    for (int c : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}) {
        put16(extra, static_cast<std::uint16_t>(c));
    }
    return fmtBody(2, channels, 44100, 4, blockAlign, extra);
}

// One byte per frame, which decodes to 2: 24 MiB + 2 bytes of mu-law become 48 MiB + 4. The zero
// says that no extension bytes follow.
Bytes lawFmt(std::uint16_t tag) {
    Bytes extra;
    put16(extra, 0);
    return fmtBody(tag, 1, 8000, 8, 1, extra);
}

// The sub-format goes into one byte of the GUID, so it must stay below 256; the table uses 1 for
// PCM and 3 for float.
Bytes extensibleFmt(std::uint16_t subFormat, std::uint16_t bits) {
    Bytes extra;
    put16(extra, 22);
    put16(extra, bits);
    test::put32(extra, 3);
    Bytes guid{0, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    guid[0] = static_cast<std::uint8_t>(subFormat);
    extra.insert(extra.end(), guid.begin(), guid.end());
    // Two channels of bits / 8 bytes make bits / 4 bytes per frame: 4 for 16 bits, 8 for 32.
    return fmtBody(0xFFFE, 2, 48000, bits, static_cast<std::uint16_t>(bits / 4), extra);
}

// The rows sit close to their limits. 14280 ADPCM blocks at 514 * 2 bytes are 14679840, under the
// 14680064 of 14 MiB, and one more block goes over. 48 MiB + 3 bytes of 24-bit mono grow by 4/3 to
// 64 MiB + 4, one frame too many.
constexpr std::uint32_t MiB = 1 << 20;

// ADPCM blocks of 256 bytes count as 514 frames of 2 bytes at most: 14 MiB
// holds 14280 of them.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sounds, LongSoundTest,
    testing::Values(
        LongSound{"ima_adpcm_of_250_MB", imaFmt(1, 256, 505), 250000000,
                  "WAVE file too long to play: its IMA ADPCM sound at 22050 Hz, 1 channel decodes to 957 MiB "
                  "(379.4 minutes), more than the 14 MiB (5.5 minutes) played of this encoding"},
        LongSound{"ima_adpcm_one_block_over", imaFmt(1, 256, 505), 14281 * 256, "IMA ADPCM sound"},
        LongSound{"ima_adpcm_at_its_limit", imaFmt(1, 256, 505), 14280 * 256, ""},
        LongSound{"ima_adpcm_declaring_long_blocks", imaFmt(1, 256, 65535), 200 * 256, "IMA ADPCM sound"},
        LongSound{"ms_adpcm_stereo", msFmt(2, 512, 500), 6 * MiB, "its MS ADPCM sound at 44100 Hz, 2 channels"},
        LongSound{"mu_law", lawFmt(7), 24 * MiB + 2, "its mu-law sound at 8000 Hz, 1 channel decodes to 48 MiB"},
        LongSound{"a_law", lawFmt(6), 30 * MiB, "A-law sound"},
        LongSound{"a_law_at_its_limit", lawFmt(6), 16 * MiB, ""},
        LongSound{"pcm16", pcmFmt(2, 44100, 16), 64 * MiB + 4,
                  "its PCM sound at 44100 Hz, 2 channels decodes to 64 MiB (6.3 minutes), more than the 64 MiB"},
        LongSound{"pcm16_at_its_limit", pcmFmt(2, 44100, 16), 64 * MiB, ""},
        LongSound{"pcm24_grows_to_32_bits", pcmFmt(1, 48000, 24), 48 * MiB + 3, "PCM sound"},
        LongSound{"extensible_pcm", extensibleFmt(1, 16), 100 * MiB, "PCM sound at 48000 Hz"},
        LongSound{"extensible_float", extensibleFmt(3, 32), 100 * MiB, "IEEE float sound"}),
    [](const testing::TestParamInfo<LongSound>& info) { return std::string(info.param.name); });
// clang-format on

TEST(WaveFile, RefusesAPipeOrFolderWithoutOpeningIt) {
    test::TempDir dir;
    const std::string pipe = dir.file("pipe.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A failure on one path is recorded without leaving the loop, so the other is still tried.
    for (const std::string& path : {pipe, dir.file("")}) {
        try {
            DecodeWaveFile(path);  // opening a pipe would wait for a writer forever
            ADD_FAILURE() << path;
        } catch (const PlayerError& error) {
            EXPECT_THAT(error.what(), HasSubstr("not a regular file"));
        }
    }
}

}  // namespace
}  // namespace brontal
