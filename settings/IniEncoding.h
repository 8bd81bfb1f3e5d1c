#pragma once
// The byte encodings of a profile file. A file is read as the bytes it holds,
// except one that begins with the UTF-16LE byte order mark (FF FE), as Windows
// Notepad saves "Unicode" text: that one is read as UTF-16LE, its text handed
// on as UTF-8, and written back as UTF-16LE with its mark.
//
// Decoding and encoding again gives the same bytes for any file: a UTF-16
// unit without its pair becomes the three-byte form of its code point, and an
// odd last byte is kept aside.
#include <string>
#include <string_view>

namespace brontal {

enum class IniEncoding { Bytes, Utf16Le };

struct IniDocument {
    IniEncoding encoding = IniEncoding::Bytes;
    std::string text;  // UTF-8 for a UTF-16 file, without its mark
    std::string tail;  // an odd last byte of a UTF-16 file
};

IniDocument DecodeIni(std::string_view bytes);
std::string EncodeIni(const IniDocument& document);

// Whether a value can be stored in a file of that encoding: any bytes in a
// file of bytes, well-formed UTF-8 in a UTF-16 file.
bool CanEncodeIniValue(std::string_view value, IniEncoding encoding);

// The length of the text cut to at most limit bytes without cutting into a
// character: a UTF-8 sequence that the limit would split goes whole, and so
// does the three-byte form of a lone surrogate that a UTF-16 file decodes to.
// Bytes that form no such sequence (text in an 8-bit code page) are cut at
// the limit.
std::size_t CharacterBoundary(std::string_view text, std::size_t limit);

}  // namespace brontal
