#pragma once
// The program's command line: a table of options, a parser over it, and the
// options that answer and end the program before it starts (--help,
// --version). Plain C++: it runs before the toolkit, so none of it needs a
// display, and none of it touches the settings files.
//
// An option is one row of kOptions. An option that takes a value names it in
// the row ("N") and may give a check of the value; the program then reads it
// with CommandLine::value().
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brontal {

struct CommandLineOption {
    std::string_view name;       // "--help"
    std::string_view shortName;  // "-h", or empty
    std::string_view value;      // the value's name in the usage ("N"); empty for a switch
    std::string_view help;       // one line for the usage
    // Whether a value is one the option takes; null takes any.
    bool (*accepts)(std::string_view value) = nullptr;
};

// Whether a value is a zoom the clock takes: a whole number from 1 to 4.
bool IsZoomValue(std::string_view value);

inline constexpr CommandLineOption kOptions[] = {
    {"--help", "-h", "", "show this help and the settings folder, and exit"},
    {"--version", "", "", "show the program's name and version, and exit"},
    {"--zoom", "", "N", "show the clock N times larger (N from 1 to 4) from now on", IsZoomValue},
};

// The options given, by their long names; a value given twice counts once, the last.
class CommandLine {
public:
    bool has(std::string_view name) const { return given_.contains(std::string(name)); }
    std::optional<std::string> value(std::string_view name) const;
    void set(std::string_view name, std::string value) { given_[std::string(name)] = std::move(value); }

private:
    std::map<std::string, std::string, std::less<>> given_;
};

struct ParsedCommandLine {
    CommandLine line;
    std::string error;  // empty when the line is good
};

// Reads the arguments after the program's name: "--name", "--name=value",
// "--name value", a short name with its value after it, and "--" after which
// nothing is an option. The clock takes no other arguments.
ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments,
                                   std::span<const CommandLineOption> options = kOptions);

// The text of --help: usage, the options, where the settings files lie.
std::string Usage(std::string_view program, std::span<const CommandLineOption> options,
                  const std::string& settingsFolder);

// The text of --version.
std::string VersionText();

// Handles the options that end the program before it starts. Returns the
// exit code when the program is to end now: 0 after --help or --version, 2
// after a bad command line (with a short message on err); nothing when the
// clock is to start. settingsFolder is asked for only by --help.
std::optional<int> RunEndingOptions(const ParsedCommandLine& parsed, std::string_view program,
                                    std::string (*settingsFolder)(), std::ostream& out, std::ostream& err);

// The same for the program's own arguments, on its standard output and error
// and with its settings folder.
std::optional<int> RunEndingOptions(int argc, char** argv);

// The name the program was started by, without its folder, for the lines it
// writes on standard error.
std::string_view ProgramName(int argc, char** argv);

// The zoom given with --zoom, if any; the line is a good one.
std::optional<int> GivenZoom(const CommandLine& line);
// The same for the program's own arguments.
std::optional<int> GivenZoom(int argc, char** argv);

}  // namespace brontal
