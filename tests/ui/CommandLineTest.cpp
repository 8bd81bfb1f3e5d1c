// The command line: what ends the program before it starts, and what a bad
// line prints. Plain C++, no display.
#include "ui/application/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace brontal {
namespace {

// Handed to RunEndingOptions as a function, not as a string; its result shows up unchanged,
// trailing slash included, as the last words of the help text.
std::string Folder() { return "/home/u/.config/brontal/"; }

// What one run of the command line left behind. An empty code means the program goes on to start
// the clock, which is different from 0, the code of a run that ended well.
struct Ran {
    std::optional<int> code;
    std::string out;
    std::string err;
};

Ran RunLine(std::vector<const char*> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    // The arguments come without the program's name; that is passed separately and becomes the
    // "brontal: " in front of an error.
    const std::optional<int> code = RunEndingOptions(ParseCommandLine(arguments), "brontal", Folder, out, err);
    return {code, out.str(), err.str()};
}

TEST(CommandLine, NoArgumentsStartTheClock) {
    const Ran ran = RunLine({});
    EXPECT_EQ(ran.code, std::nullopt);
    // Joining the two texts checks in one go that neither stream was written to.
    EXPECT_EQ(ran.out + ran.err, "");
}

TEST(CommandLine, HelpPrintsTheOptionsAndTheSettingsFolder) {
    for (const char* help : {"--help", "-h"}) {
        const Ran ran = RunLine({help});
        EXPECT_EQ(ran.code, 0) << help;
        EXPECT_EQ(ran.err, "");
        // The help is compared as a whole, so a new option, another wording or a wider option
        // column has to be changed here too.
        EXPECT_EQ(ran.out,
                  "Usage: brontal [OPTION]...\n"
                  "A small round desktop clock. Everything else is in its right-click menu.\n\n"
                  "Options:\n"
                  "  -h, --help     show this help and the settings folder, and exit\n"
                  "      --version  show the program's name and version, and exit\n"
                  "      --zoom N   show the clock N times larger (N from 1 to 4) from now on\n\n"
                  "Settings: Brontal.ini and Quivenly.ini in /home/u/.config/brontal/\n");
    }
}

TEST(CommandLine, VersionPrintsNameAndTheProjectVersion) {
    const Ran ran = RunLine({"--version"});
    EXPECT_EQ(ran.code, 0);
    // The version is a macro joined to its neighbours by the compiler, so the build has to define
    // it as a string literal.
    EXPECT_EQ(ran.out, "Brontal " BRONTAL_TEST_VERSION "\n");
    EXPECT_EQ(ran.err, "");
}

TEST(CommandLine, ABadLineEndsWithTwoAndAShortMessage) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--zoom", "5"}, "選項「--zoom」的值「5」無效"},
        {{"--zoom=x"}, "選項「--zoom」的值「x」無效"},
        {{"--zoom", "0"}, "選項「--zoom」的值「0」無效"},
        {{"--zoom", "2.0"}, "選項「--zoom」的值「2.0」無效"},
        {{"--zoom"}, "選項「--zoom」需要一個值 N"},
        {{"--zoom", "2", "-x"}, "不明的選項「-x」"},
        {{"-x"}, "不明的選項「-x」"},
        {{"--help=yes"}, "選項「--help」不接受值"},
        {{"--versio"}, "不明的選項「--versio」"},
        {{"clock.ini"}, "多出的引數「clock.ini」"},
        {{"-"}, "多出的引數「-」"},
        {{"--", "--help"}, "多出的引數「--help」"},
        {{"--help", "--bogus"}, "不明的選項「--bogus」"},
    };
    for (const Case& c : cases) {
        const Ran ran = RunLine(c.arguments);
        EXPECT_EQ(ran.code, 2) << c.message;
        EXPECT_EQ(ran.out, "") << c.message;
        EXPECT_EQ(ran.err, std::string("brontal: ") + c.message + "。\nbrontal: 用「brontal --help」可看到所有的選項。\n");
    }
}

// The zoom does not end the program, so the code stays empty and the value is read from the parsed
// line. Given 3 and then 2, the result is 2; without the option it is empty, not 1.
TEST(CommandLine, ZoomStartsTheClockWithTheLastZoomGiven) {
    const std::pair<std::vector<const char*>, std::optional<int>> cases[] = {
        {{}, std::nullopt},
        {{"--zoom", "1"}, 1},
        {{"--zoom=4"}, 4},
        {{"--zoom", "3", "--zoom", "2"}, 2},
    };
    for (const auto& [arguments, zoom] : cases) {
        const Ran ran = RunLine(arguments);
        EXPECT_EQ(ran.code, std::nullopt);
        EXPECT_EQ(ran.out + ran.err, "");
        EXPECT_EQ(GivenZoom(ParseCommandLine(arguments).line), zoom) << arguments.size();
    }
}

// An option with a value is one more row of the table.
bool Small(std::string_view value) { return value == "1" || value == "2"; }
// A row holds the long name, the short name, the name of the value, the help text and the check of
// the value. An empty value name, as for --help, marks an option that takes none.
constexpr CommandLineOption kWithValue[] = {
    {"--help", "-h", "", "show this help"},
    {"--size", "-s", "N", "draw N times larger", Small},
};

TEST(CommandLine, AnOptionWithAValueTakesItEveryUsualWay) {
    struct Case {
        std::vector<const char*> arguments;
        std::optional<std::string> size;
        std::string error;
    };
    const Case cases[] = {
        {{"--size", "2"}, "2", ""},
        {{"--size=2"}, "2", ""},
        {{"-s", "1"}, "1", ""},
        {{"--size", "1", "--size=2"}, "2", ""},
        {{"--help"}, std::nullopt, ""},
        {{"--size"}, std::nullopt, "選項「--size」需要一個值 N"},
        {{"--size=3"}, std::nullopt, "選項「--size」的值「3」無效"},
        {{"--size="}, std::nullopt, "選項「--size」的值「」無效"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments, kWithValue);
        EXPECT_EQ(parsed.error, c.error) << c.arguments.size();
        if (c.error.empty()) {
            EXPECT_EQ(parsed.line.value("--size"), c.size) << c.arguments.size();
        }
    }
    EXPECT_NE(Usage("brontal", kWithValue, "/f/").find("  -s, --size N  draw N times larger\n"), std::string::npos)
        << Usage("brontal", kWithValue, "/f/");
}

}  // namespace
}  // namespace brontal
