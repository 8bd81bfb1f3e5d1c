#!/usr/bin/env python3
"""Writes the tiny seed WAV files of the wave loader's fuzz target into wav/.

One file per encoding SDL's loader knows, each a few hundred bytes at most,
and for each compressed encoding a few that declare a very long sound.
Run from anywhere: python3 fuzz/corpus/make_wav_seeds.py
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wav")


def chunk(cid, body):
    pad = b"\0" if len(body) % 2 else b""
    return cid + struct.pack("<I", len(body)) + body + pad


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(tag, channels, rate, bits, align, extra=b""):
    return chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits) + extra)


def ramp(count, step, mod):
    return [(i * step) % mod for i in range(count)]


def seeds():
    yield "pcm8_mono", riff(fmt(1, 1, 8000, 8, 1), chunk(b"data", bytes(ramp(64, 7, 256))))
    yield "pcm16_stereo", riff(fmt(1, 2, 44100, 16, 4),
                               chunk(b"data", struct.pack("<64h", *[v - 16000 for v in ramp(64, 997, 32000)])))
    yield "pcm24_mono", riff(fmt(1, 1, 48000, 24, 3), chunk(b"data", bytes(ramp(96, 13, 256))))
    yield "pcm32_stereo", riff(fmt(1, 2, 96000, 32, 8), chunk(b"data", bytes(ramp(128, 29, 256))))
    yield "float_mono", riff(fmt(3, 1, 22050, 32, 4),
                             chunk(b"fact", struct.pack("<I", 16)),
                             chunk(b"data", struct.pack("<16f", *[i / 16 - 0.5 for i in range(16)])))
    yield "alaw_mono", riff(fmt(6, 1, 8000, 8, 1, struct.pack("<H", 0)),
                            chunk(b"fact", struct.pack("<I", 48)), chunk(b"data", bytes(ramp(48, 11, 256))))
    yield "mulaw_stereo", riff(fmt(7, 2, 8000, 8, 2, struct.pack("<H", 0)),
                               chunk(b"fact", struct.pack("<I", 24)), chunk(b"data", bytes(ramp(48, 5, 256))))
    # IMA ADPCM, mono, 64-byte blocks: 4-byte header, then 60 bytes of nibbles.
    ima_block = struct.pack("<hBB", 1000, 20, 0) + bytes(ramp(60, 37, 256))
    yield "ima_adpcm_mono", riff(fmt(0x11, 1, 22050, 4, 64, struct.pack("<HH", 2, 121)),
                                 chunk(b"fact", struct.pack("<I", 242)), chunk(b"data", ima_block * 2))
    # MS ADPCM, stereo, 64-byte blocks with the seven standard coefficient pairs.
    coefficients = [256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232]
    ms_extra = struct.pack("<HHH", 32, 30, 7) + struct.pack("<14h", *coefficients)
    ms_block = struct.pack("<BBhhhhhh", 1, 4, 16, 20, 300, -300, 200, -200) + bytes(ramp(50, 53, 256))
    yield "ms_adpcm_stereo", riff(fmt(2, 2, 11025, 4, 64, ms_extra),
                                  chunk(b"fact", struct.pack("<I", 60)), chunk(b"data", ms_block * 2))
    pcm_guid = bytes([1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
    yield "extensible_pcm16", riff(fmt(0xFFFE, 2, 48000, 16, 4, struct.pack("<HHI", 22, 16, 3) + pcm_guid),
                                   chunk(b"data", bytes(ramp(64, 3, 256))))
    yield "list_before_data", riff(fmt(1, 1, 16000, 16, 2),
                                   chunk(b"LIST", b"INFOINAM" + struct.pack("<I", 5) + b"bell\0"),
                                   chunk(b"data", bytes(ramp(40, 17, 256))))


def declared_long():
    """Each compressed encoding declaring a long sound in a short file: a data
    chunk of 2^32 - 256 bytes (and a RIFF size to match), a fact chunk of
    2^32 - 1 frames, and for ADPCM 65535 frames in each of 170 64-byte blocks, which would
    decode to 21 MiB."""
    huge = 0xFFFFFF00
    ima_block = struct.pack("<hBB", 1000, 20, 0) + bytes(ramp(60, 37, 256))
    coefficients = struct.pack("<14h", 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232)
    ms_block = struct.pack("<BhhH", 1, 16, 300, 200) + bytes(ramp(57, 53, 256))

    def ima_fmt(frames):
        return fmt(0x11, 1, 22050, 4, 64, struct.pack("<HH", 2, frames))

    def ms_fmt(frames):
        return fmt(2, 1, 11025, 4, 64, struct.pack("<HHH", 32, frames, 7) + coefficients)

    encodings = (
        ("ima_adpcm", ima_fmt(121), ima_block, ima_fmt(65535)),
        ("ms_adpcm", ms_fmt(116), ms_block, ms_fmt(65535)),
        ("alaw", fmt(6, 1, 8000, 8, 1, struct.pack("<H", 0)), bytes(ramp(64, 11, 256)), None),
        ("mulaw", fmt(7, 1, 8000, 8, 1, struct.pack("<H", 0)), bytes(ramp(64, 5, 256)), None),
    )
    for name, format_chunk, block, long_blocks in encodings:
        head = b"WAVE" + format_chunk + b"data" + struct.pack("<I", huge)
        yield name + "_declared_huge", b"RIFF" + struct.pack("<I", 0xFFFFFFFF) + head + block
        yield name + "_fact_huge", riff(format_chunk, chunk(b"fact", struct.pack("<I", 0xFFFFFFFF)),
                                        chunk(b"data", block))
        if long_blocks:
            yield name + "_long_blocks", riff(long_blocks, chunk(b"data", block * 170))


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, data in list(seeds()) + list(declared_long()):
        with open(os.path.join(HERE, name + ".wav"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
