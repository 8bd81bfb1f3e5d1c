// The profile file on disk: missing files, value kinds, bytes, damaged files.
#include "settings/IniFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>

#include "clock/ClockError.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using namespace std::literals;
using test::ReadWhole;
using test::WriteWhole;

// GoogleTest builds a new fixture for each test, so each starts with an empty folder. dir must
// stay above path, whose initialiser calls it.
class IniFileTest : public testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.file("test.ini");
};

TEST_F(IniFileTest, MissingFileGivesEveryFallback) {
    const IniFile file(path);
    EXPECT_EQ(file.ReadString("S", "Key", "fallback"), "fallback");
    EXPECT_EQ(file.ReadInteger("S", "Key", -7), -7);
    EXPECT_TRUE(file.ReadBool("S", "Key", true));
    EXPECT_FALSE(file.ReadBool("S", "Key", false));
    // Reading must not create the file, so the folder is still empty.
    EXPECT_EQ(dir.names().size(), 0u);
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileWithLfEndings) {
    IniFile file(path);
    file.WriteInteger("S", "A", -2147483648);
    file.WriteBool("S", "B", true);
    file.WriteBool("S", "C", false);
    file.WriteString("T", "D", "text");
    EXPECT_EQ(ReadWhole(path), "[S]\nA=-2147483648\nB=1\nC=0\n[T]\nD=text\n");
    EXPECT_EQ(file.ReadInteger("S", "A", 0), INT32_MIN);
}

// Each text is read with both fallbacks. Equal results mean that it counted as a number; different
// results mean that it did not and the fallback came through.
struct FlagCase {
    std::string_view value;
    bool withFallbackOff;
    bool withFallbackOn;
};

TEST_F(IniFileTest, FlagsReadAsNumbers) {
    // Any number but zero is true, also a negative one, and both 0x and $ prefixes are accepted.
    // "yes" and the empty text are no numbers, so they give the fallback.
    for (const FlagCase& c : {FlagCase{"0", false, false}, FlagCase{"1", true, true}, FlagCase{"2", true, true},
                              FlagCase{"-1", true, true}, FlagCase{"0x1", true, true}, FlagCase{"$1", true, true},
                              FlagCase{"yes", false, true}, FlagCase{"", false, true}}) {
        WriteWhole(path, "[S]\nKey=" + std::string(c.value) + "\n");
        const IniFile file(path);
        EXPECT_EQ(file.ReadBool("S", "Key", false), c.withFallbackOff) << c.value;
        EXPECT_EQ(file.ReadBool("S", "Key", true), c.withFallbackOn) << c.value;
    }
}

TEST_F(IniFileTest, TextIsCutAtNulAndAfter1023Bytes) {
    IniFile file(path);
    file.WriteString("S", "Long", std::string(2000, 'a'));
    EXPECT_EQ(file.ReadString("S", "Long", ""), std::string(1023, 'a'));
    // The s suffix builds the string with its full length. Without it the text would end at the
    // NUL, and the file would hold neither the NUL nor the bytes after it.
    WriteWhole(path, "[S]\nKey=ab\0cd\n"s);
    EXPECT_EQ(file.ReadString("S", "Key", "x"), "ab");
}

TEST_F(IniFileTest, TextBytesReadBackUnchanged) {
    IniFile file(path);
    for (std::string_view value : {
             "/home/user/音/時報.wav"sv,                      // UTF-8
             "C:\\\xa5\x5c\xaf\xe0\\\xae\xc9\xb3\xf8.wav"sv,  // code page 950, a trail byte of 0x5C
             "caf\xe9 \xe0 la cr\xe8me.wav"sv,                // an 8-bit code page
             "  padded name.wav\t"sv,
             "\"quoted\""sv,
             "'single'"sv,
             "a=b;c#d[e]"sv,
             ""sv,
         }) {
        // A read strips outer blanks and one pair of quotes, so a value that has them is written
        // inside another pair of double quotes, and only that pair is removed again. The fallback
        // differs from every value, which shows that the empty one is really stored.
        file.WriteString("S", "File", value);
        EXPECT_EQ(file.ReadString("S", "File", "fallback"), value);
    }
}

TEST_F(IniFileTest, ValueWithLineBreakKeepsItsKeyAndTheOthersAreWritten) {
    WriteWhole(path, "[S]\nFile=old\nN=1\n");
    IniFile file(path);
    // Written as it is, the first value would end its line early and put a line "Key=b" of its own
    // into the file.
    for (std::string_view value : {"a\nKey=b"sv, "a\rb"sv, "a\0b"sv}) {
        // The refused value stands between two good ones. N and New must reach the file and File
        // must keep its old text, although the call ends in an exception; the error names the key
        // that was left out.
        const IniEntry entries[] = {{"N", "2"}, {"File", value}, {"New", "x"}};
        try {
            file.WriteStrings("S", entries);
            ADD_FAILURE() << "no error";
        } catch (const ValueError& error) {
            EXPECT_EQ(error.what(), path + " の File に改行または NUL 文字を含む値は書き込めません");
        }
        EXPECT_EQ(ReadWhole(path), "[S]\nFile=old\nN=2\nNew=x\n");
    }
    EXPECT_THROW(file.WriteString("S", "File", "a\nb"), ValueError);
    EXPECT_EQ(ReadWhole(path), "[S]\nFile=old\nN=2\nNew=x\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{"test.ini"});
}

// UTF-16LE bytes with their mark, from UTF-16 text.
std::string Utf16File(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    // The low byte goes first: 音 is U+97F3 and becomes F3 97.
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Files as the Windows profile functions and Windows editors leave them: what a read
// gives, and the file after one write.
struct WindowsFileCase {
    std::string_view name;
    std::string before;
    std::string_view section, key, read;  // read: "none" when missing
    std::string_view written;
    std::string after;
};

void PrintTo(const WindowsFileCase& c, std::ostream* out) { *out << c.name; }

// Adds only WithParamInterface, because TestWithParam would bring in testing::Test a second time
// beside the one from IniFileTest.
class WindowsFileTest : public IniFileTest, public testing::WithParamInterface<WindowsFileCase> {};

TEST_P(WindowsFileTest, ReadsAndWritesAsThere) {
    const WindowsFileCase& c = GetParam();
    WriteWhole(path, c.before);
    IniFile file(path);
    // The first read sees the file as the other program left it. Comparing the bytes after the
    // write catches a changed encoding or line ending, which the read at the end would not notice.
    EXPECT_EQ(file.ReadString(c.section, c.key, "none"), c.read);
    file.WriteString(c.section, c.key, c.written);
    EXPECT_EQ(ReadWhole(path), c.after);
    EXPECT_EQ(file.ReadString(c.section, c.key, "none"), c.written);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsFileTest,
    testing::Values(
        WindowsFileCase{"lone CR endings", "[Brontal]\rChara=5\rTop=1\r", "Brontal", "Top", "1", "0",
                        "[Brontal]\rChara=5\rTop=0\r"},
        WindowsFileCase{"lone CR endings take a new key", "[Brontal]\rChara=5\rTop=1\r", "Brontal", "Date", "none",
                        "1", "[Brontal]\rChara=5\rTop=1\rDate=1\r"},
        WindowsFileCase{"bracket line without closing bracket", "[Brontal]\r\n[note\r\nChara=5\r\n", "Brontal",
                        "Chara", "5", "6", "[Brontal]\r\n[note\r\nChara=6\r\n"},
        WindowsFileCase{"bare key name", "[Quivenly]\r\nNo\r\n", "Quivenly", "No", "none", "3",
                        "[Quivenly]\r\nNo=3\r\n"},
        WindowsFileCase{"UTF-16 from Notepad", Utf16File(u"[Brontal]\r\nAfile=C:\\音\\鐘.wav\r\nChara=5\r\n"),
                        "Brontal", "Chara", "5", "6", Utf16File(u"[Brontal]\r\nAfile=C:\\音\\鐘.wav\r\nChara=6\r\n")},
        WindowsFileCase{"UTF-16 text reads as UTF-8", Utf16File(u"[Brontal]\r\nAfile=C:\\音\\鐘.wav\r\n"),
                        "Brontal", "Afile", "C:\\音\\鐘.wav", "/home/u/時報 🔔.wav",
                        Utf16File(u"[Brontal]\r\nAfile=/home/u/時報 🔔.wav\r\n")},
        WindowsFileCase{"UTF-16 keeps a unit without its pair and an odd byte",
                        Utf16File(u"[S]\nA=\xD800x\n") + "\x41", "S", "Key", "none", "v",
                        Utf16File(u"[S]\nA=\xD800x\nKey=v\n") + "\x41"},
        WindowsFileCase{"UTF-16 ending in a surrogate pair", Utf16File(u"[Brontal]\r\nAfile=C:\\鐘𠀀"), "Brontal",
                        "Afile", "C:\\鐘𠀀", "C:\\🔔", Utf16File(u"[Brontal]\r\nAfile=C:\\🔔")}),
    [](const testing::TestParamInfo<WindowsFileCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

// A value past the read limit loses the character that the limit would split,
// so that what the save writes back stays whole text.
TEST_F(IniFileTest, LongTextIsCutBeforeACharacterTheLimitWouldSplit) {
    // The filler leaves room for three more bytes below the limit of 1023. In "aa時" the character
    // takes bytes 1023 to 1025, so the read stops after 1022; in "時x" it ends exactly at 1023 and
    // stays, and only the x is lost.
    const std::string a1020(1020, 'a');
    struct Case {
        std::string_view name;
        std::string file;
        std::string read;
    };
    // For UTF-16 files the limit counts the UTF-8 bytes of the result, not the units of the file:
    // 1020 letters and 時 make 1021 units but 1023 bytes, so the x after them is dropped. Bytes
    // such as A4 without a lead byte before them form no character to protect, so they are cut
    // right at the limit.
    const Case cases[] = {
        {"a three-byte character across the limit", "[S]\nK=" + a1020 + "aa時\n", a1020 + "aa"},
        {"a three-byte character one byte over", "[S]\nK=" + a1020 + "a時\n", a1020 + "a"},
        {"a three-byte character ending at the limit", "[S]\nK=" + a1020 + "時x\n", a1020 + "時"},
        {"a four-byte character across the limit", "[S]\nK=" + a1020 + "🔔\n", a1020},
        {"a two-byte character across the limit", "[S]\nK=" + a1020 + "aaé\n", a1020 + "aa"},
        {"8-bit code page bytes are cut at the limit", "[S]\nK=" + a1020 + "a\xA4\xA4\xA4\xA4\n", a1020 + "a\xA4\xA4"},
        {"a stray continuation byte is cut at the limit", "[S]\nK=" + a1020 + "a\x80\x80\x80\x80\n",
         a1020 + "a\x80\x80"},
        {"UTF-16: a surrogate pair across the limit", Utf16File(u"[S]\nK=" + std::u16string(1021, u'a') + u"🔔\n"),
         a1020 + "a"},
        {"UTF-16: a unit without its pair across the limit",
         Utf16File(u"[S]\nK=" + std::u16string(1021, u'a') + u"\xD800x\n"), a1020 + "a"},
        {"UTF-16: a character ending at the limit", Utf16File(u"[S]\nK=" + std::u16string(1020, u'a') + u"時x\n"),
         a1020 + "時"},
    };
    for (const Case& c : cases) {
        WriteWhole(path, c.file);
        EXPECT_EQ(IniFile(path).ReadString("S", "K", ""), c.read) << c.name;
    }
}

TEST_F(IniFileTest, Utf16FileRefusesAValueThatIsNoUtf8) {
    const std::string before = Utf16File(u"[S]\r\nFile=old\r\n");
    WriteWhole(path, before);
    IniFile file(path);
    // In UTF-8 the byte E9 must be followed by two continuation bytes, and here a dot follows. A
    // file of plain bytes would take this value unchanged, but it has no UTF-16 form. N comes
    // after the refused entry and is still written.
    const IniEntry entries[] = {{"File", "caf\xe9.wav"}, {"N", "1"}};
    try {
        file.WriteStrings("S", entries);
        ADD_FAILURE() << "no error";
    } catch (const ValueError& error) {
        EXPECT_EQ(error.what(), path + " の File に UTF-16 で表せない値は書き込めません");
    }
    EXPECT_EQ(ReadWhole(path), Utf16File(u"[S]\r\nFile=old\r\nN=1\r\n"));
}

TEST_F(IniFileTest, DamagedFileReadsAndKeepsItsBytes) {
    const std::string megabyte(1 << 20, 'x');
    // The bytes FF FE stand at offset 2 and not at the start, so they do not make this a UTF-16
    // file. Key occurs three times and section S twice, so that a read or write that picks a later
    // one is noticed.
    const std::string damaged = "\0\x01\xff\xfe garbage\n"s + "[Broken\n" + megabyte + "\n" + "[" + megabyte + "\n" +
                                "no equals sign\n" + "[S]\nKey=first\nKey=second\n" + "Big=" + megabyte +
                                "\n[S]\nKey=third\n" + "\0\0\0"s;
    WriteWhole(path, damaged);
    IniFile file(path);
    EXPECT_EQ(file.ReadString("S", "Key", ""), "first");
    EXPECT_EQ(file.ReadString("S", "Big", ""), std::string(1023, 'x'));
    EXPECT_EQ(file.ReadString("Broken", "Key", "none"), "none");
    file.WriteString("S", "Key", "new");
    std::string expected = damaged;
    // The 9 is the length of "Key=first". All else must stay, also the whole megabyte of Big, of
    // which a read gives only 1023 bytes.
    expected.replace(expected.find("Key=first"), 9, "Key=new");
    EXPECT_EQ(ReadWhole(path), expected);
}

TEST_F(IniFileTest, HundredMegabyteFileReadsAndWrites) {
    const std::string line = "k\x01\x02=\xff\xfe garbage line without a section\r\n";
    std::string huge = line;
    // The text doubles each round until the last one, which adds the missing bytes rounded up to
    // whole lines. It therefore ends in CRLF, and the new section can follow without another line
    // ending in between, which the size check below relies on.
    while (huge.size() < (100u << 20)) {
        const std::size_t more = std::min(huge.size(), (100u << 20) - huge.size());
        huge.append(huge, 0, (more + line.size() - 1) / line.size() * line.size());
    }
    WriteWhole(path, huge);
    IniFile file(path, FlushToDisk::No);
    EXPECT_EQ(file.ReadInteger("S", "Key", 5), 5);
    file.WriteInteger("S", "Key", 6);
    EXPECT_EQ(file.ReadInteger("S", "Key", 5), 6);
    const std::string after = ReadWhole(path);
    EXPECT_EQ(after.size(), huge.size() + "[S]\r\nKey=6\r\n"sv.size());
    // EXPECT_TRUE keeps a failure short; EXPECT_EQ would try to print both huge texts.
    EXPECT_TRUE(after.starts_with(huge));
}

TEST_F(IniFileTest, SomethingElseOfTheNameReadsAsNoFile) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // a reader would wait here for ever
    EXPECT_EQ(IniFile(path).ReadString("S", "Key", "fallback"), "fallback");
    // A read treats the fifo like a missing file, but a write must report it and not put a regular
    // file in its place. The folder below follows the same rule.
    EXPECT_THROW(IniFile(path).WriteString("S", "Key", "v"), WriteError);

    const std::string folder = dir.file("folder.ini");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(IniFile(folder).ReadString("S", "Key", "fallback"), "fallback");
    EXPECT_THROW(IniFile(folder).WriteString("S", "Key", "v"), WriteError);
}

}  // namespace
}  // namespace brontal
