// The profile format as hand-edited files and files that the Windows profile
// functions wrote use it: what a read finds, and what a write leaves byte for byte.
#include "settings/IniText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/CaseName.h"

namespace brontal {
namespace {

using namespace std::literals;

struct ReadCase {
    std::string_view name;
    std::string_view text;
    // An empty optional means that the key is missing. That is not the same as an empty text,
    // which is the value of a line "Key=" and must not be replaced by a default.
    std::optional<std::string_view> value;  // of key "Key" in section "S"
};

// GoogleTest finds this function through the parameter's namespace and prints the case by its name
// instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class IniReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, FindsValue) {
    // The first header that names S decides, and the search ends at the next header. A header's
    // name runs to the last bracket of its line: "[S]x]" names "S]x", so the Key=1 under it is
    // passed over and "[S] ; note" is the section found. A key ends at the first equals sign, so
    // "Ke=y=v" is the key Ke with the value "y=v".
    const std::optional<std::string_view> found = FindIniValue(GetParam().text, "S", "Key");
    EXPECT_EQ(found, GetParam().value) << GetParam().text;
}

constexpr std::optional<std::string_view> kMissing;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    testing::Values(
        ReadCase{"plain", "[S]\nKey=v\n", "v"},
        ReadCase{"no file contents", "", kMissing},
        ReadCase{"names in any letter case", "[s]\nkEY=v\n", "v"},
        ReadCase{"spaces and tabs around names and value", "  [ S ]  \n \tKey \t=  v w \t\n", "v w"},
        ReadCase{"CRLF endings", "[S]\r\nKey=v\r\n", "v"},
        ReadCase{"last line without ending", "[S]\nKey=v", "v"},
        ReadCase{"empty value is no default", "[S]\nKey=\n", ""},
        ReadCase{"double quotes removed", "[S]\nKey=\" v \"\n", " v "},
        ReadCase{"single quotes removed", "[S]\nKey='v'\n", "v"},
        ReadCase{"only one pair of quotes removed", "[S]\nKey=\"\"v\"\"\n", "\"v\""},
        ReadCase{"unmatched quotes kept", "[S]\nKey=\"v'\n", "\"v'"},
        ReadCase{"a lone quote kept", "[S]\nKey=\"\n", "\""},
        ReadCase{"value holds further equals signs", "[S]\nKey=a=b\n", "a=b"},
        ReadCase{"key is text before the first equals sign", "[S]\nKe=y=v\nKey=w\n", "w"},
        ReadCase{"first of repeated keys counts", "[S]\nKey=1\nKey=2\n", "1"},
        ReadCase{"first of repeated sections counts", "[S]\nOther=1\n[S]\nKey=2\n", kMissing},
        ReadCase{"key in a later section is not found", "[S]\n[T]\nKey=v\n", kMissing},
        ReadCase{"keys above the first header belong to no section", "Key=v\n[S]\n", kMissing},
        ReadCase{"semicolon starts no comment", "[S]\n;Key=v\n", kMissing},
        ReadCase{"hash starts no comment", "[S]\n#Key=v\nKey=w\n", "w"},
        ReadCase{"line without equals sign is no key", "[S]\nKey\nKey=v\n", "v"},
        ReadCase{"header name runs to the last bracket", "[S]x]\nKey=1\n[S] ; note\nKey=v\n", "v"},
        ReadCase{"bracket line without closing bracket is no header", "[S\nKey=v\n", kMissing},
        ReadCase{"bracket line without closing bracket continues the section", "[S]\r\n[note\r\nKey=5\r\n", "5"},
        ReadCase{"bracket line without closing bracket is no key", "[S]\n[Key=v\nKey=w\n", "w"},
        ReadCase{"bare name line is no key", "[S]\nKey\n", kMissing},
        ReadCase{"header after blanks", " \t[S]\nKey=v\n", "v"},
        ReadCase{"bracket after text is no header", "x[T]\nKey=v\n", kMissing},
        ReadCase{"byte order mark before the first header", "\xEF\xBB\xBF[S]\nKey=v\n", "v"},
        ReadCase{"NUL and binary bytes elsewhere", "\0\xff\x01\n[S]\n\x80\x90=\0\nKey=v\n"sv, "v"},
        ReadCase{"value bytes unchanged", "[S]\nKey=C:\\\xb5\xd8\xa4\xdf\\\xe6\x99\x82.wav\n",
                 "C:\\\xb5\xd8\xa4\xdf\\\xe6\x99\x82.wav"},
        ReadCase{"lone CR ends a line", "[S]\rA=1\rKey=v\r", "v"},
        ReadCase{"lone CR, LF and CRLF mixed", "[S]\r\nA=1\rB=2\nKey=v\r\n", "v"},
        ReadCase{"lone CR ends a value", "[S]\nKey=a\rb\n", "a"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

struct EditCase {
    std::string_view name;
    std::string_view before;
    std::string_view value;  // for key "Key" in section "S"
    std::string_view after;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class IniEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(IniEditTest, KeepsEverythingElse) {
    // A found line is replaced whole, so "  kEY = old " becomes "Key=new" in the caller's
    // spelling. A bare name line is taken over too, although a read does not count it as a key.
    // Otherwise the key goes after the section's last non-blank line, or into a new section at the
    // end. Added lines use the file's own line ending, and an unfinished last line is ended before
    // anything is put after it.
    const std::string after = SetIniValue(GetParam().before, "S", "Key", GetParam().value);
    EXPECT_EQ(after, GetParam().after);
    // Reading back checks the quotes: " v" is stored with a pair around it, which the read must
    // take off again, while a single quote at one end is no pair and needs none.
    EXPECT_EQ(FindIniValue(after, "S", "Key"), GetParam().value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, IniEditTest,
    testing::Values(
        EditCase{"new file", "", "v", "[S]\nKey=v\n"},
        EditCase{"replaced in place", "[S]\nA=1\nKey=old\nB=2\n", "new", "[S]\nA=1\nKey=new\nB=2\n"},
        EditCase{"replaced in place with CRLF", "[S]\r\nKey=old\r\nB=2\r\n", "new", "[S]\r\nKey=new\r\nB=2\r\n"},
        EditCase{"replaced on the last line without ending", "[S]\nKey=old", "new", "[S]\nKey=new"},
        EditCase{"key of another case replaced", "[s]\n  kEY = old \n", "new", "[s]\nKey=new\n"},
        EditCase{"first of repeated keys replaced", "[S]\nKey=1\nKey=2\n", "3", "[S]\nKey=3\nKey=2\n"},
        EditCase{"new key after the last non-blank line", "[S]\nA=1\n\n\n[T]\nB=2\n", "v",
                 "[S]\nA=1\nKey=v\n\n\n[T]\nB=2\n"},
        EditCase{"new key after a comment line", "[S]\nA=1\n; note\n\n", "v", "[S]\nA=1\n; note\nKey=v\n\n"},
        EditCase{"new key in an empty section", "[S]\n[T]\n", "v", "[S]\nKey=v\n[T]\n"},
        EditCase{"new key with CRLF", "[S]\r\nA=1\r\n", "v", "[S]\r\nA=1\r\nKey=v\r\n"},
        EditCase{"new key after last line without ending", "[S]\nA=1", "v", "[S]\nA=1\nKey=v\n"},
        EditCase{"new key after a last line ending in a lone CR", "[S]\r", "v", "[S]\rKey=v\r"},
        EditCase{"new key with lone CR endings", "[S]\rA=1\r", "v", "[S]\rA=1\rKey=v\r"},
        EditCase{"new section with lone CR endings", "[T]\rB=2\r", "v", "[T]\rB=2\r[S]\rKey=v\r"},
        EditCase{"replaced amid mixed line endings", "[S]\r\nA=1\rKey=old\nB=2\r", "new",
                 "[S]\r\nA=1\rKey=new\nB=2\r"},
        EditCase{"bare name line becomes the key", "[S]\r\nKey\r\n", "3", "[S]\r\nKey=3\r\n"},
        EditCase{"bare name line of another case and blanks", "[S]\n  kEY \t\nB=2\n", "v", "[S]\nKey=v\nB=2\n"},
        EditCase{"bare name line before a key line", "[S]\nKey\nKey=old\n", "v", "[S]\nKey=v\nKey=old\n"},
        EditCase{"bare name line of another section stays", "[T]\nKey\n[S]\n", "v", "[T]\nKey\n[S]\nKey=v\n"},
        EditCase{"other bare line stays", "[S]\nKeys\n", "v", "[S]\nKeys\nKey=v\n"},
        EditCase{"bracket line without closing bracket continues the section", "[S]\n[note\nA=1\n", "v",
                 "[S]\n[note\nA=1\nKey=v\n"},
        EditCase{"bracket line without closing bracket is no header", "[S\nKey=1\n", "v",
                 "[S\nKey=1\n[S]\nKey=v\n"},
        EditCase{"replaced on a last line ending in a lone CR", "[S]\nKey=old\r", "new", "[S]\nKey=new\r"},
        EditCase{"new key in the first of repeated sections", "[S]\nA=1\n[S]\nB=2\n", "v",
                 "[S]\nA=1\nKey=v\n[S]\nB=2\n"},
        EditCase{"new section at the end", "; top\n[T]\nB=2\n", "v", "; top\n[T]\nB=2\n[S]\nKey=v\n"},
        EditCase{"new section with CRLF", "[T]\r\nB=2\r\n", "v", "[T]\r\nB=2\r\n[S]\r\nKey=v\r\n"},
        EditCase{"new section after last line without ending", "[T]\nB=2", "v", "[T]\nB=2\n[S]\nKey=v\n"},
        EditCase{"key above the first header is not the section's", "Key=1\n", "v", "Key=1\n[S]\nKey=v\n"},
        EditCase{"byte order mark kept", "\xEF\xBB\xBF[S]\nKey=1\n", "2", "\xEF\xBB\xBF[S]\nKey=2\n"},
        EditCase{"byte order mark kept on a first key line", "\xEF\xBB\xBFKey=1\n[S]\n", "2",
                 "\xEF\xBB\xBFKey=1\n[S]\nKey=2\n"},
        EditCase{"empty value", "[S]\nKey=1\n", "", "[S]\nKey=\n"},
        EditCase{"leading blank kept by quotes", "", " v", "[S]\nKey=\" v\"\n"},
        EditCase{"trailing tab kept by quotes", "", "v\t", "[S]\nKey=\"v\t\"\n"},
        EditCase{"quoted value kept by quotes", "", "'v'", "[S]\nKey=\"'v'\"\n"},
        EditCase{"lone quote needs none", "", "\"v", "[S]\nKey=\"v\n"},
        EditCase{"NUL and binary bytes elsewhere kept", "\0\xff\n[S]\nKey=1\n"sv, "2",
                 "\0\xff\n[S]\nKey=2\n"sv}),
    [](const testing::TestParamInfo<EditCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

// Several keys set in one pass give what setting them one after another gives.
TEST(IniEditMany, SameAsOneAfterAnother) {
    // New and NEW are one key, so the fifth entry must overwrite the second within the same pass.
    // The empty text ends as Key=1, NEW=5, bare=3, Other=4 below [S]: NEW stands where New was
    // put, and not at the end.
    const IniEntry entries[] = {{"Key", "1"}, {"New", "2"}, {"bare", "3"}, {"Other", "4"}, {"NEW", "5"}};
    // Each text sets a trap for a single pass: nothing there at all, a bare line and a New in
    // another section, CRLF without the section, lone CR with an unfinished last line, and a
    // repeated section whose New=late must stay because the first [s] counts.
    for (std::string_view text : {""sv, "[S]\nKey=old\nBare\n\n[T]\nNew=x\n"sv, "[T]\r\nA=1\r\n"sv,
                                  "[S]\rOther=0\rKey=0"sv, "Key=top\n[s]\n[S]\nNew=late\n"sv}) {
        std::string expected(text);
        // The result of the single-key function, tested above, serves as the expected text. Each
        // round works on the text that the round before it left.
        for (const IniEntry& entry : entries) expected = SetIniValue(expected, "S", entry.key, entry.value);
        EXPECT_EQ(SetIniValues(text, "S", entries), expected) << text;
    }
}

// A removed key reads as missing; every other byte stays.
TEST(IniRemove, TakesOutTheKeysLinesOfTheSectionThatCounts) {
    // Only key lines in the first S section are removed. A bare "Key" line stays, though
    // SetIniValue would take it over, and so does a Key in T or in a repeated S section, which a
    // read would not find either.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[S]\nA=1\nKey=2\nB=3\n", "[S]\nA=1\nB=3\n"},
        {"[S]\r\nkey = 2\r\nKey=3\r\nB=1", "[S]\r\nB=1"},  // every line of it: a second one would count next
        {"[S]\nA=1\nKey=2", "[S]\nA=1\n"},
        {"\xEF\xBB\xBFKey=0\n[S]\nKey\nKeys=1\n", "\xEF\xBB\xBFKey=0\n[S]\nKey\nKeys=1\n"},  // no key line of S
        {"[S]\nA=1\n[T]\nKey=1\n[S]\nKey=2\n", "[S]\nA=1\n[T]\nKey=1\n[S]\nKey=2\n"},
        {"", ""},
    };
    for (const auto& [before, after] : cases) {
        // A line goes together with its own ending and the line before keeps its own:
        // "[S]\nA=1\nKey=2" becomes "[S]\nA=1\n". Where nothing matches, the text must come back
        // unchanged.
        const std::string removed = RemoveIniKey(before, "S", "Key");
        EXPECT_EQ(removed, after) << before;
        EXPECT_FALSE(FindIniValue(removed, "S", "Key")) << before;
    }
}

TEST(IniNames, StorableOnlyWhenTheyReadBack) {
    EXPECT_TRUE(IsStorableIniKey("Chara"));
    // Such names would not be found again: outer blanks are stripped, "K=y" would be read as the
    // key K, a line that starts with a bracket is no key, and a line break splits the line. The sv
    // suffix keeps the NUL in the last name, which would otherwise be the storable "K".
    for (std::string_view bad : {""sv, " Key"sv, "Key "sv, "K=y"sv, "[Key"sv, "K\ny"sv, "K\ry"sv, "K\0y"sv}) {
        EXPECT_FALSE(IsStorableIniKey(bad)) << bad;
    }
    EXPECT_TRUE(IsStorableIniSection("Brontal"));
    EXPECT_FALSE(IsStorableIniSection("Bron\ntal"));
    // Blanks and backslashes inside a value are fine. The line break in the next one would start a
    // second line that reads as a key of its own.
    EXPECT_TRUE(IsStorableIniValue("C:\\a b\\c.wav"));
    EXPECT_FALSE(IsStorableIniValue("a\nKey=b"));
}

}  // namespace
}  // namespace brontal
