#pragma once
// Builds WAV files byte by byte, so that tests can make well-formed and
// damaged ones alike.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace brontal::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline void put16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

inline void putId(Bytes& out, const char* id) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(id[i]));
    }
}

// A chunk with its real length, or a declared one.
inline Bytes chunk(const char* id, const Bytes& body, std::optional<std::uint32_t> declared = {}) {
    Bytes out;
    putId(out, id);
    put32(out, declared.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 == 1 && !declared) {
        out.push_back(0);
    }
    return out;
}

// "RIFF" with the real or a declared size, "WAVE", then the chunks.
inline Bytes riff(std::initializer_list<Bytes> chunks, std::optional<std::uint32_t> declared = {}) {
    Bytes body;
    putId(body, "WAVE");
    for (const Bytes& c : chunks) {
        body.insert(body.end(), c.begin(), c.end());
    }
    Bytes out;
    putId(out, "RIFF");
    put32(out, declared.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The body of a fmt chunk: the common fields, then extra bytes as given.
inline Bytes fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     std::uint16_t blockAlign, const Bytes& extra = {}) {
    Bytes out;
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * blockAlign);
    put16(out, blockAlign);
    put16(out, bits);
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

inline Bytes pcmFmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    return fmtBody(1, channels, rate, bits, static_cast<std::uint16_t>(channels * bits / 8));
}

// Signed 16-bit samples with no zero among them, so that the sound stands out
// from the silence around it in recorded output.
inline Bytes tone16(int frames, int channels) {
    Bytes out;
    for (int i = 0; i < frames * channels; ++i) {
        put16(out, static_cast<std::uint16_t>(1 + (i * 173) % 20000));
    }
    return out;
}

inline Bytes pcm16Wave(int frames, int channels, std::uint32_t rate) {
    return riff({chunk("fmt ", pcmFmt(static_cast<std::uint16_t>(channels), rate, 16)),
                 chunk("data", tone16(frames, channels))});
}

}  // namespace brontal::test
