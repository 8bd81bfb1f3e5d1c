#include "sound/WaveStream.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "WaveBytes.h"

namespace brontal {
namespace {

using test::Bytes;

// Each call decodes afresh, so a test can keep one result as a reference and give another to its
// stream.
DecodedWave decodeBytes(const Bytes& bytes) {
    SDL_RWops* src = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    DecodedWave wave = DecodeWave(src);
    SDL_RWclose(src);
    return wave;
}

SDL_AudioSpec outputFormat(SDL_AudioFormat format, Uint8 channels, int rate) {
    SDL_AudioSpec output{};
    output.format = format;
    output.channels = channels;
    output.freq = rate;
    output.samples = 1024;
    output.silence = format == AUDIO_U8 ? 0x80 : 0;
    // The bytes of one device buffer: 1024 frames of 16-bit stereo are 1024 * 2 * 16 / 8 = 4096.
    output.size = static_cast<Uint32>(output.samples * channels * SDL_AUDIO_BITSIZE(format) / 8);
    return output;
}

// Pulls the whole sound in device-sized buffers, as the audio thread would.
Bytes drain(WaveStream& stream, int bufferBytes, int& buffersWithSound) {
    Bytes out;
    Bytes buffer(static_cast<size_t>(bufferBytes));
    buffersWithSound = 0;
    // The bound of 10000 buffers makes a stream that never ends fail its test instead of hanging
    // it.
    for (int i = 0; i < 10000 && !stream.ended(); ++i) {
        const int sound = stream.fill(buffer.data(), bufferBytes);
        buffersWithSound += sound > 0 ? 1 : 0;
        // fill() returns how many bytes at the front are sound; the rest of the buffer is left
        // out.
        out.insert(out.end(), buffer.begin(), buffer.begin() + sound);
    }
    return out;
}

SDL_AudioSpec decodedFormat(const Bytes& file) { return decodeBytes(file).audio; }

TEST(WaveStream, SameFormatPassesTheSamplesThroughUnchangedThenSilence) {
    const Bytes file = test::pcm16Wave(3000, 2, 44100);
    const DecodedWave reference = decodeBytes(file);
    const Bytes expected(reference.samples.get(), reference.samples.get() + reference.bytes);
    WaveStream stream(decodeBytes(file), outputFormat(AUDIO_S16LSB, 2, 44100));

    int buffers = 0;
    EXPECT_EQ(drain(stream, 4096, buffers), expected);
    EXPECT_EQ(buffers, 3);  // 12000 bytes in buffers of 4096
    // Starts from a non-zero pattern, so the zeros expected below must have been written by
    // fill().
    Bytes after(4096, 0xAA);
    EXPECT_EQ(stream.fill(after.data(), 4096), 0);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(stream.millisecondsLeft(), 0);
}

TEST(WaveStream, ConvertsRateChannelsAndFormatKeepingTheLength) {
    // A second of 8-bit mono at 11025 Hz becomes a second of float stereo at 48000 Hz.
    const Bytes file =
        test::riff({test::chunk("fmt ", test::pcmFmt(1, 11025, 8)), test::chunk("data", Bytes(11025, 0xC0))});
    // Makes sure that the source really differs from the float output, so a conversion is needed.
    ASSERT_EQ(decodedFormat(file).format, AUDIO_U8);
    const SDL_AudioSpec output = outputFormat(AUDIO_F32SYS, 2, 48000);
    WaveStream stream(decodeBytes(file), output);
    EXPECT_NEAR(stream.millisecondsLeft(), 1000, 1);

    int buffers = 0;
    const Bytes out = drain(stream, static_cast<int>(output.size), buffers);
    const double frames = static_cast<double>(out.size()) / (4 * 2);
    // Resampling may gain or lose a few frames at the edges; 48 frames are 1 ms at this rate.
    EXPECT_NEAR(frames, 48000, 48);
    EXPECT_TRUE(stream.ended());
}

// Rate and channels are converted here, so anything left over from the first pass would show as
// different bytes in the second.
TEST(WaveStream, RewindPlaysTheSameSoundAgain) {
    const Bytes file = test::pcm16Wave(2000, 1, 22050);
    WaveStream stream(decodeBytes(file), outputFormat(AUDIO_S16LSB, 2, 44100));
    int buffers = 0;
    const Bytes first = drain(stream, 2048, buffers);
    stream.rewind();
    // drain() stops at once on an ended stream, so the second pass depends on this.
    EXPECT_FALSE(stream.ended());
    EXPECT_EQ(drain(stream, 2048, buffers), first);
}

TEST(WaveStream, ASoundWithoutSamplesEndsAtOnceRepeatedOrNot) {
    const Bytes file = test::riff({test::chunk("fmt ", test::pcmFmt(2, 44100, 16)), test::chunk("data", {})});
    for (const bool repeat : {false, true}) {
        WaveStream stream(decodeBytes(file), outputFormat(AUDIO_S16LSB, 2, 44100));
        stream.setRepeat(repeat);
        Bytes buffer(1024);
        EXPECT_EQ(stream.fill(buffer.data(), 1024), 0);
        EXPECT_TRUE(stream.ended());
    }
}

// Repeated, the sound follows itself with no silence between: byte for byte
// where nothing is converted, and with no sample of silence (the tone has
// none) where the rate and channels are.
TEST(WaveStream, ARepeatedSoundFollowsItselfWithoutAGap) {
    const Bytes file = test::pcm16Wave(3001, 1, 22050);
    const DecodedWave reference = decodeBytes(file);
    const Bytes once(reference.samples.get(), reference.samples.get() + reference.bytes);
    {
        WaveStream stream(decodeBytes(file), outputFormat(AUDIO_S16LSB, 1, 22050));
        stream.setRepeat(true);
        Bytes out(once.size() * 3 + 100);
        EXPECT_EQ(stream.fill(out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()));
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::equal(once.begin(), once.end(), out.begin() + static_cast<long>(i * once.size())));
        }
        EXPECT_FALSE(stream.ended());
    }
    {
        WaveStream stream(decodeBytes(file), outputFormat(AUDIO_S16LSB, 2, 44100));
        stream.setRepeat(true);
        Bytes out;
        Bytes buffer(4096);
        while (out.size() < once.size() * 2 * 2 * 3) {  // three times, at twice the rate in stereo
            ASSERT_EQ(stream.fill(buffer.data(), 4096), 4096);
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
        // From past the resampler's start, which rises from silence.
        for (size_t at = 256; at < out.size(); at += 2) {
            ASSERT_FALSE(out[at] == 0 && out[at + 1] == 0) << "silence at byte " << at;
        }
        stream.setRepeat(false);
        int buffers = 0;
        drain(stream, 4096, buffers);
        EXPECT_TRUE(stream.ended()) << "a repeat switched off ends with the sound";
    }
}

}  // namespace
}  // namespace brontal
