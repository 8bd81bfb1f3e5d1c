// The exit save against what ends processes: SIGKILL at each step of the
// rewrite and at random moments, two clocks saving into one folder at once,
// and the temporaries that a killed save leaves for the next start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>

#include "settings/QuivenlyFile.h"
#include "settings/ReplaceFile.h"
#include "settings/SettingsFile.h"
#include "tests/support/Fakes.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using test::ReadWhole;
using test::WriteWhole;

ClockState StateOf(std::int32_t chara, const std::string& alarm) {
    ClockState state;
    state.Chara = chara;
    state.StayOnTop = 1;
    state.AlarmHour = 7;
    state.AlarmFile = alarm;
    return state;
}

// A file with some of the keys, lines of its own and, when big, a long
// section of someone else's, so that a save takes a while.
std::string OldFile(std::size_t otherBytes) {
    std::string text = "; kept\r\n[Brontal]\r\nChara=1\r\nMine=x\r\nX=5\r\n[Other]\r\n";
    for (std::size_t n = 0; text.size() < otherBytes; ++n) text += "k" + std::to_string(n) + "=some value\r\n";
    return text;
}

// What a save of state gives on the old file, made in a folder of its own.
std::string SavedFile(const std::string& old, const ClockState& state) {
    test::TempDir scratch;
    const std::string path = scratch.file("Brontal.ini");
    WriteWhole(path, old);
    SaveSettings(path, state, {30, 40}, 13);
    return ReadWhole(path);
}

// Runs piece in a child process and returns how it ended (waitpid status).
template <typename Piece>
int InChild(Piece piece) {
    const pid_t child = ::fork();
    if (child == 0) {
        piece();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

std::set<std::string> Names(const test::TempDir& dir) { return dir.names(); }

// Makes what lies in the folder two hours old, as leftovers are that a start
// may remove.
void AgeAll(const test::TempDir& dir) {
    for (const std::string& name : dir.names()) test::SetAge(dir.file(name), std::time_t{2} * 3600);
}

ReplaceStep killStep;

TEST(SaveEndings, KilledAtEachStepLeavesTheOldOrTheNewFileWhole) {
    test::TempDir dir;
    const std::string path = dir.file("Brontal.ini");
    const std::string old = OldFile(0);
    const ClockState state = StateOf(9, "/home/u/alarm.wav");
    const std::string saved = SavedFile(old, state);
    for (ReplaceStep step : {ReplaceStep::CreateTemporary, ReplaceStep::WriteTemporary, ReplaceStep::FlushTemporary,
                             ReplaceStep::CloseTemporary, ReplaceStep::Rename, ReplaceStep::FlushDirectory}) {
        WriteWhole(path, old);
        killStep = step;
        const int status = InChild([&] {
            SetReplaceStepHookForTesting([](ReplaceStep at) {
                if (at == killStep) ::raise(SIGKILL);
                return false;
            });
            SaveSettings(path, state, {30, 40}, 13);
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << static_cast<int>(step);
        const bool renamed = step == ReplaceStep::FlushDirectory;
        EXPECT_EQ(ReadWhole(path), renamed ? saved : old) << "step " << static_cast<int>(step);
        AgeAll(dir);
        RemoveStaleTemporaries(path);
        EXPECT_EQ(Names(dir), std::set<std::string>{"Brontal.ini"}) << "step " << static_cast<int>(step);
    }
}

TEST(SaveEndings, KilledAtRandomMomentsLeavesTheOldOrTheNewFileWhole) {
    test::TempDir dir;
    const std::string path = dir.file("Brontal.ini");
    const std::string old = OldFile(4 << 20);
    const ClockState state = StateOf(9, "/home/u/alarm.wav");
    const std::string saved = SavedFile(old, state);

    // How long one save takes here, to spread the kills over it.
    WriteWhole(path, old);
    const auto start = std::chrono::steady_clock::now();
    SaveSettings(path, state, {30, 40}, 13);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(16);
    std::uniform_int_distribution<long> delay(0, span.count() * 3 / 2);
    int olds = 0;
    int news = 0;
    for (int round = 0; round < 100; ++round) {
        WriteWhole(path, old);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "x", 1);
            SaveSettings(path, state, {30, 40}, 13);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte;
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string now = ReadWhole(path);
        ASSERT_TRUE(now == old || now == saved) << "round " << round << ": a torn file of " << now.size() << " bytes";
        (now == old ? olds : news)++;
        AgeAll(dir);
        RemoveStaleTemporaries(path);
        ASSERT_EQ(Names(dir), std::set<std::string>{"Brontal.ini"}) << "round " << round;
    }
    RecordProperty("old", olds);
    RecordProperty("new", news);
}

TEST(SaveEndings, TwoClocksSavingTogetherLeaveOneClocksSettingsWhole) {
    test::TempDir dir;
    const std::string path = dir.file("Brontal.ini");
    const std::string old = OldFile(1 << 20);
    const ClockState first = StateOf(3, "/home/u/first.wav");
    ClockState second = StateOf(11, "/home/u/second.wav");
    second.StayOnTop = 0;
    second.ShowDate = 1;
    const std::string savedFirst = SavedFile(old, first);
    const std::string savedSecond = SavedFile(old, second);
    for (int round = 0; round < 30; ++round) {
        WriteWhole(path, old);
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t clocks[2];
        for (int i = 0; i < 2; ++i) {
            clocks[i] = ::fork();
            if (clocks[i] == 0) {
                ::close(go[1]);
                char byte;
                (void)!::read(go[0], &byte, 1);  // both start when the pipe closes
                SaveSettings(path, i == 0 ? first : second, {30, 40}, 13);
                ::_exit(0);
            }
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t clock : clocks) {
            int status = 0;
            ::waitpid(clock, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string now = ReadWhole(path);
        ASSERT_TRUE(now == savedFirst || now == savedSecond) << "round " << round << ": a mixed file";
        ASSERT_EQ(Names(dir), std::set<std::string>{"Brontal.ini"}) << "round " << round;
    }
}

TEST(SaveEndings, StartRemovesTheTemporariesOfEndedProcessesOnly) {
    test::TempDir dir;
    const std::string settings = dir.file("Brontal.ini");
    WriteWhole(settings, "[Brontal]\nChara=4\n");

    // A process id that has just ended, and one that runs until the test ends.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string dead = std::to_string(ended);
    const std::string live = std::to_string(running);
    const std::set<std::string> kept = {
        "Brontal.ini",
        ".Brontal.ini." + live + "-1.tmp",
        ".Quivenly.ini." + live + "-7.tmp",
        ".Brontal.ini.x" + dead + "-1.tmp",  // none of our names
        ".Other.ini." + dead + "-1.tmp",
        "Brontal.ini." + dead + "-1.tmp",
        ".Brontal.ini." + dead + "-1.tmp.bak",
    };
    for (const std::string& name : kept) {
        if (name != "Brontal.ini") WriteWhole(dir.file(name), "left");
    }
    WriteWhole(dir.file(".Brontal.ini." + dead + "-1.tmp"), "[Brontal]\nChara=");
    WriteWhole(dir.file(".Brontal.ini." + dead + "-12.tmp"), "");
    WriteWhole(dir.file(".Quivenly.ini." + dead + "-3.tmp"), "[Quivenly]\n");
    WriteWhole(dir.file(".Quivenly.ini." + std::to_string(::getpid()) + "-3.tmp"), "");
    AgeAll(dir);

    ClockState state;
    test::FakeWindow window;
    test::ScriptedRandom random;
    LoadSettings(settings, state, window, 13, random);
    const QuivenlyFile chara(dir.file("Quivenly.ini"));
    EXPECT_EQ(state.Chara, 4);
    EXPECT_EQ(Names(dir), kept);

    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
}

}  // namespace
}  // namespace brontal
