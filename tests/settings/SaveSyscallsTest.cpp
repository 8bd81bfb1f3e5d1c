// The order of the real system calls of one settings save, as strace sees
// them in a child process that saves once: the new file reaches the disk
// before it replaces the old one, and the rename reaches the disk after it.
// A power cut at any moment then leaves the old file or the new one, never an
// empty one. The step hook of the rewrite cannot show this: it reports the
// steps the code means to take, not the calls it makes.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using test::ReadWhole;
using test::WriteWhole;

// One system call of the trace: its name, the path of its first descriptor
// (strace -y) or, for a rename, its two paths.
struct Call {
    std::string name;
    std::string path;
    std::string to;  // a rename's new path
};

// The text between the first '<' and its '>' after from, or "" when none.
std::string Annotation(const std::string& line, std::size_t from) {
    const std::size_t open = line.find('<', from);
    const std::size_t close = line.find('>', open);
    return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// The quoted strings of a line, in order.
std::vector<std::string> Quoted(const std::string& line) {
    std::vector<std::string> strings;
    for (std::size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
        const std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        strings.push_back(line.substr(at + 1, end - at - 1));
        at = end;
    }
    return strings;
}

// The successful calls of an strace -y log ("PID name(args) = result").
std::vector<Call> ParseTrace(const std::string& log) {
    std::vector<Call> calls;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // strace pads the process id with blanks to a width of its own.
        const std::size_t name = line.find_first_not_of(' ', line.find(' '));
        const std::size_t paren = line.find('(', name);
        const std::size_t result = line.rfind(" = ");
        if (name == std::string::npos || paren == std::string::npos || result == std::string::npos) continue;
        if (line.compare(result, 5, " = -1") == 0) continue;
        Call call{line.substr(name, paren - name), "", ""};
        if (call.name.starts_with("rename") || call.name.starts_with("link")) {
            const std::vector<std::string> paths = Quoted(line);
            if (paths.size() < 2) continue;
            call.path = paths[0];
            call.to = paths[1];
        } else {
            call.path = Annotation(line, paren);
        }
        calls.push_back(call);
    }
    return calls;
}

bool IsWrite(const Call& call) {
    return call.name == "write" || call.name.starts_with("pwrite") || call.name == "writev";
}
bool IsFlush(const Call& call) { return call.name == "fsync" || call.name == "fdatasync"; }

struct Traced {
    int status = -1;         // of strace, which ends as the save did
    std::string trace;       // strace's log
    std::string diagnostic;  // strace's and the save's error output
};

// Runs settings_save_once with the arguments under strace.
Traced TraceSaveOnce(const std::vector<std::string>& arguments, const std::string& scratch) {
    const std::string log = scratch + "/trace.log";
    const std::string errors = scratch + "/errors.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, STDERR_FILENO);
            ::dup2(out, STDOUT_FILENO);
        }
        // LeakSanitizer stops the process with ptrace at its end, which a
        // traced process cannot take.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<const char*> argv = {
            BRONTAL_STRACE, "-f", "-qq", "-y", "-s", "0", "-e",
            "trace=write,pwrite64,writev,fsync,fdatasync,close,rename,renameat,renameat2,link,linkat",
            "-o", log.c_str(), "--", BRONTAL_SAVE_ONCE};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        ::execv(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    Traced traced;
    ::waitpid(child, &traced.status, 0);
    std::error_code missing;
    if (std::filesystem::exists(log, missing)) traced.trace = ReadWhole(log);
    traced.diagnostic = ReadWhole(errors);
    return traced;
}

Traced TraceSave(const std::string& file, const std::string& scratch) { return TraceSaveOnce({file}, scratch); }

// Where in calls the first call at or after from is that matches, if any.
template <typename Match>
std::optional<std::size_t> Find(const std::vector<Call>& calls, std::size_t from, std::size_t before, Match match) {
    for (std::size_t i = from; i < before && i < calls.size(); ++i)
        if (match(calls[i])) return i;
    return std::nullopt;
}

TEST(SaveSyscalls, TheNewFileIsOnDiskBeforeItReplacesTheOldOne) {
    ASSERT_TRUE(std::filesystem::exists(BRONTAL_STRACE)) << "strace is missing: install the packages of packages.txt";
    struct Case {
        const char* name;
        std::optional<std::string> old;  // the file before the save, if any
    };
    const Case cases[] = {
        {"over an old file", "; mine\r\n[Brontal]\r\nChara=1\r\n"},
        {"no file yet", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The paths as strace names them, without a link on the way.
        const std::string folder = std::filesystem::canonical(dir.path());
        const std::string file = folder + "/Brontal.ini";
        if (c.old) WriteWhole(file, *c.old);

        const Traced traced = TraceSave(file, folder);
        if (traced.diagnostic.find("PTRACE_TRACEME") != std::string::npos ||
            traced.diagnostic.find("ptrace") != std::string::npos) {
            GTEST_SKIP() << "this machine lets no process trace another: " << traced.diagnostic;
        }
        ASSERT_TRUE(WIFEXITED(traced.status) && WEXITSTATUS(traced.status) == 0) << traced.diagnostic;
        EXPECT_NE(ReadWhole(file).find("Chara=5"), std::string::npos);

        const std::vector<Call> calls = ParseTrace(traced.trace);
        const auto renamed = Find(calls, 0, calls.size(),
                                  [&](const Call& call) { return call.name.starts_with("rename") && call.to == file; });
        ASSERT_TRUE(renamed) << "no rename onto the file:\n" << traced.trace;
        const std::string temporary = calls[*renamed].path;
        EXPECT_EQ(std::filesystem::path(temporary).parent_path(), folder);

        std::optional<std::size_t> lastWrite;
        for (std::size_t i = 0; i < *renamed; ++i)
            if (IsWrite(calls[i]) && calls[i].path == temporary) lastWrite = i;
        ASSERT_TRUE(lastWrite) << "no write to the temporary:\n" << traced.trace;
        EXPECT_TRUE(Find(calls, *lastWrite + 1, *renamed,
                         [&](const Call& call) { return IsFlush(call) && call.path == temporary; }))
            << "the temporary is not flushed between its last write and the rename:\n"
            << traced.trace;
        EXPECT_TRUE(Find(calls, *renamed + 1, calls.size(),
                         [&](const Call& call) { return IsFlush(call) && call.path == folder; }))
            << "the folder is not flushed after the rename:\n"
            << traced.trace;
    }
}

// The first start in a config folder copies the starting values aside and
// links the copy into place: the copy must be on disk before the link, or a
// power cut could leave an empty settings file that is never copied again.
TEST(SaveSyscalls, TheCopyOfTheStartingValuesIsOnDiskBeforeItIsLinked) {
    ASSERT_TRUE(std::filesystem::exists(BRONTAL_STRACE)) << "strace is missing: install the packages of packages.txt";
    test::TempDir dir;
    const std::string scratch = std::filesystem::canonical(dir.path());
    const std::string starting = scratch + "/Brontal.ini";
    WriteWhole(starting, "[Brontal]\nChara=7\n");
    const std::string folder = scratch + "/config/brontal";
    const Traced traced = TraceSaveOnce({"--prepare", starting, folder + "/"}, scratch);
    if (traced.diagnostic.find("ptrace") != std::string::npos || traced.diagnostic.find("PTRACE_TRACEME") != std::string::npos)
        GTEST_SKIP() << "this machine lets no process trace another: " << traced.diagnostic;
    ASSERT_TRUE(WIFEXITED(traced.status) && WEXITSTATUS(traced.status) == 0) << traced.diagnostic;
    EXPECT_EQ(ReadWhole(folder + "/Brontal.ini"), "[Brontal]\nChara=7\n");

    const std::vector<Call> calls = ParseTrace(traced.trace);
    const auto linked = Find(calls, 0, calls.size(), [&](const Call& call) {
        return call.name.starts_with("link") && call.to == folder + "/Brontal.ini";
    });
    ASSERT_TRUE(linked) << "no link onto the settings file:\n" << traced.trace;
    const std::string copy = calls[*linked].path;
    std::optional<std::size_t> lastWrite;
    for (std::size_t i = 0; i < *linked; ++i)
        if (IsWrite(calls[i]) && calls[i].path == copy) lastWrite = i;
    ASSERT_TRUE(lastWrite) << "no write to the copy:\n" << traced.trace;
    EXPECT_TRUE(Find(calls, *lastWrite + 1, *linked, [&](const Call& call) { return IsFlush(call) && call.path == copy; }))
        << "the copy is not flushed between its last write and the link:\n"
        << traced.trace;
}

}  // namespace
}  // namespace brontal
