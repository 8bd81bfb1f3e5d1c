// The autostart entry: where it lies, how its Exec line names the program,
// and its writing and removal.
#include "settings/AutostartEntry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "clock/ClockError.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using test::ReadWhole;

TEST(AutostartEntry, LiesInTheConfigFoldersAutostart) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/home/me/.cfg", "/home/me/.cfg/autostart/brontal.desktop"},
        {"with a slash at its end", "/home/me/.cfg/", "/home/me/.cfg/autostart/brontal.desktop"},
        {"unset", std::nullopt, "/home/me/.config/autostart/brontal.desktop"},
        {"empty", "", "/home/me/.config/autostart/brontal.desktop"},
        {"not absolute", "cfg", "/home/me/.config/autostart/brontal.desktop"},
    };
    for (const Case& c : cases) EXPECT_EQ(AutostartPath(c.xdg, "/home/me"), c.expected) << c.name;
}

// The Exec value read back as the desktop reads it: the string escapes
// undone, then the one quoted argument with its backslash escapes.
std::string ProgramOfExec(const std::string& text) {
    const std::size_t at = text.find("\nExec=");
    if (at == std::string::npos) return "(no Exec)";
    const std::string raw = text.substr(at + 6, text.find('\n', at + 6) - at - 6);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            value += raw[i];
            continue;
        }
        const char next = raw[++i];
        value += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "(not one quoted argument)";
    std::string argument;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' || (value[i] == '%' && value[i + 1] == '%')) {
            argument += value[++i];  // the escaped character, or the one % of %%
        } else if (value[i] == '"' || value[i] == '`' || value[i] == '$' || value[i] == '%') {
            return "(unescaped reserved character)";
        } else {
            argument += value[i];
        }
    }
    return argument;
}

TEST(AutostartEntry, ItsExecStartsThisVeryProgram) {
    for (const std::string program :
         {"/usr/lib/brontal/brontal", "/home/me/my clock/build/ui/brontal", "/opt/a\"b`c$d\\e%f/brontal",
          "/tmp/line\nbreak/brontal"}) {
        SCOPED_TRACE(program);
        const std::string text = AutostartEntryText(program);
        EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n")) << text;
        EXPECT_EQ(ProgramOfExec(text), program) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << "one key a line:\n" << text;
    }
}

TEST(AutostartEntry, IsWrittenWholeAndRemoved) {
    test::TempDir dir;
    const std::string path = AutostartPath(dir.file("config"), "/nowhere");
    EXPECT_FALSE(AutostartExists(path));
    WriteAutostart(path, "/opt/brontal/brontal");
    EXPECT_TRUE(AutostartExists(path)) << "its folders made";
    EXPECT_EQ(ReadWhole(path), AutostartEntryText("/opt/brontal/brontal"));
    WriteAutostart(path, "/home/me/brontal");
    EXPECT_EQ(ReadWhole(path), AutostartEntryText("/home/me/brontal")) << "replaced";
    const auto left = std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                                    std::filesystem::directory_iterator{});
    EXPECT_EQ(left, 1) << "no temporary left";
    RemoveAutostart(path);
    EXPECT_FALSE(AutostartExists(path));
    EXPECT_NO_THROW(RemoveAutostart(path)) << "gone already";
}

TEST(AutostartEntry, AFolderThatCannotBeMadeIsAnError) {
    test::TempDir dir;
    const std::string config = dir.file("config");
    test::WriteWhole(config, "a file where the folder would be\n");
    const std::string path = AutostartPath(config, "/nowhere");
    try {
        WriteAutostart(path, "/opt/brontal/brontal");
        ADD_FAILURE() << "written";
    } catch (const WriteError& error) {
        EXPECT_EQ(std::string(error.what()), path + " に書き込めません");
    }
    EXPECT_FALSE(AutostartExists(path));
}

}  // namespace
}  // namespace brontal
