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
    // A bad argument wins over good ones before it: "--help --bogus" prints no help, and "--zoom 2
    // -x" still ends with 2. Names must be complete, so "--versio" is unknown, and after "--" even
    // "--help" counts as a plain argument.
    const Case cases[] = {
        {{"--zoom", "5"}, "invalid value '5' for option '--zoom'"},
        {{"--zoom=x"}, "invalid value 'x' for option '--zoom'"},
        {{"--zoom", "0"}, "invalid value '0' for option '--zoom'"},
        {{"--zoom", "2.0"}, "invalid value '2.0' for option '--zoom'"},
        {{"--zoom"}, "option '--zoom' needs a value N"},
        {{"--zoom", "2", "-x"}, "unknown option '-x'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--versio"}, "unknown option '--versio'"},
        {{"clock.ini"}, "unexpected argument 'clock.ini'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        const Ran ran = RunLine(c.arguments);
        EXPECT_EQ(ran.code, 2) << c.message;
        EXPECT_EQ(ran.out, "") << c.message;
        EXPECT_EQ(ran.err, std::string("brontal: ") + c.message + "\nTry 'brontal --help' for more information.\n");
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
    // Small accepts just "1" and "2", so "3" and the empty value of "--size=" both fail the check,
    // while a bare "--size" gets the message of a missing value.
    const Case cases[] = {
        {{"--size", "2"}, "2", ""},
        {{"--size=2"}, "2", ""},
        {{"-s", "1"}, "1", ""},
        {{"--size", "1", "--size=2"}, "2", ""},
        {{"--help"}, std::nullopt, ""},
        {{"--size"}, std::nullopt, "option '--size' needs a value N"},
        {{"--size=3"}, std::nullopt, "invalid value '3' for option '--size'"},
        {{"--size="}, std::nullopt, "invalid value '' for option '--size'"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments, kWithValue);
        EXPECT_EQ(parsed.error, c.error) << c.arguments.size();
        // After an error the parsed value is not looked at; the empty size in those rows is a
        // filler.
        if (c.error.empty()) {
            EXPECT_EQ(parsed.line.value("--size"), c.size) << c.arguments.size();
        }
    }
    // "-s, --size N" is the widest entry of this table, so exactly two spaces separate it from its
    // help text.
    EXPECT_NE(Usage("brontal", kWithValue, "/f/").find("  -s, --size N  draw N times larger\n"), std::string::npos)
        << Usage("brontal", kWithValue, "/f/");
}

}  // namespace
}  // namespace brontal
