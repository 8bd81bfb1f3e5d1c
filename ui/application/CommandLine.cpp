#include "CommandLine.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <vector>

#include "clock/ClockState.h"
#include "clock/ProgramLine.h"
#include "settings/SettingsFolder.h"

namespace brontal {
namespace {

constexpr std::string_view kProgramName = "Brontal";

const CommandLineOption* Find(std::span<const CommandLineOption> options, std::string_view name) {
    for (const CommandLineOption& option : options) {
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) return &option;
    }
    return nullptr;
}

std::span<const char* const> ArgumentsOf(int argc, char** argv) {
    // With an argc of 0 there is no program name to skip, so the span is empty and starts at argv
    // itself.
    return {argv + (argc > 0 ? 1 : 0), static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)};
}

}  // namespace

bool IsZoomValue(std::string_view value) {
    // The size test comes first, so value[0] exists and "" or "12" is refused before the
    // subtraction turns '3' into 3.
    return value.size() == 1 && value[0] >= '0' && value[0] <= '9' && IsZoomInRange(value[0] - '0');
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
    const auto found = given_.find(name);
    if (found == given_.end()) return std::nullopt;
    return found->second;
}

ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments, std::span<const CommandLineOption> options) {
    ParsedCommandLine parsed;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            parsed.error = "多出的引數「" + std::string(argument) + "」";
            return parsed;
        }
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
        const std::string_view name = argument.substr(0, equals);
        const CommandLineOption* option = Find(options, name);
        if (option == nullptr) {
            parsed.error = "不明的選項「" + std::string(name) + "」";
            return parsed;
        }
        std::string value;
        if (option->value.empty()) {
            if (equals != std::string_view::npos) {
                parsed.error = "選項「" + std::string(option->name) + "」不接受值";
                return parsed;
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (at + 1 < arguments.size()) {
            value = arguments[++at];
        } else {
            parsed.error = "選項「" + std::string(option->name) + "」需要一個值 " + std::string(option->value);
            return parsed;
        }
        if (!option->value.empty() && option->accepts != nullptr && !option->accepts(value)) {
            parsed.error = "選項「" + std::string(option->name) + "」的值「" + value + "」無效";
            return parsed;
        }
        parsed.line.set(option->name, std::move(value));
    }
    return parsed;
}

std::string Usage(std::string_view program, std::span<const CommandLineOption> options,
                  const std::string& settingsFolder) {
    std::string text = "Usage: " + std::string(program) + " [OPTION]...\n" +
                       "A small round desktop clock. Everything else is in its right-click menu.\n\nOptions:\n";
    std::vector<std::string> heads;
    std::size_t width = 0;
    for (const CommandLineOption& option : options) {
        // Four spaces stand in for "-h, ", so the long names line up.
        std::string head = option.shortName.empty() ? "    " : std::string(option.shortName) + ", ";
        head += option.name;
        if (!option.value.empty()) head += " " + std::string(option.value);
        width = std::max(width, head.size());
        heads.push_back(std::move(head));
    }
    for (std::size_t i = 0; i < heads.size(); ++i) {
        // The widest head, "    --version", has 13 characters, so "-h, --help" with 10 gets 13 -
        // 10 + 2 = 5 spaces before its help.
        text += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + std::string(options[i].help) + "\n";
    }
    text += "\nSettings: Brontal.ini and Quivenly.ini in " + settingsFolder + "\n";
    return text;
}

std::string VersionText() { return std::string(kProgramName) + " " + BRONTAL_VERSION + "\n"; }

std::optional<int> RunEndingOptions(const ParsedCommandLine& parsed, std::string_view program,
                                    std::string (*settingsFolder)(), std::ostream& out, std::ostream& err) {
    if (!parsed.error.empty()) {
        err << ProgramLine(program, parsed.error)
            << ProgramLine(program, "用「" + std::string(program) + " --help」可看到所有的選項");
        return 2;
    }
    if (parsed.line.has("--help")) {
        out << Usage(program, kOptions, settingsFolder());
        return 0;
    }
    if (parsed.line.has("--version")) {
        out << VersionText();
        return 0;
    }
    return std::nullopt;
}

std::string_view ProgramName(int argc, char** argv) {
    std::string_view program = argc > 0 && argv[0] != nullptr ? argv[0] : "brontal";
    // "/usr/bin/brontal" becomes "brontal". The result is a view into argv[0], not a copy.
    if (const std::size_t slash = program.rfind('/'); slash != std::string_view::npos) program.remove_prefix(slash + 1);
    return program;
}

std::optional<int> RunEndingOptions(int argc, char** argv) {
    const std::string_view program = ProgramName(argc, argv);
    const std::optional<int> code = RunEndingOptions(
        ParseCommandLine(ArgumentsOf(argc, argv)), program,
        [] {
            // An error in finding the folder becomes part of the text, so --help still shows the
            // options.
            try {
                return ChooseSettingsFolder().folder;
            } catch (const std::exception& error) {
                return std::string("(not known: ") + error.what() + ")";
            }
        },
        std::cout, std::cerr);
    std::cout.flush();
    return code;
}

std::optional<int> GivenZoom(const CommandLine& line) {
    const std::optional<std::string> zoom = line.value("--zoom");
    // Checked again because a line can also be filled through set(), without the parser's test.
    if (!zoom || !IsZoomValue(*zoom)) return std::nullopt;
    return (*zoom)[0] - '0';
}

std::optional<int> GivenZoom(int argc, char** argv) {
    return GivenZoom(ParseCommandLine(ArgumentsOf(argc, argv)).line);
}

}  // namespace brontal
