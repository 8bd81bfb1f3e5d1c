/*
 * Checks that one settings folder has one running clock. The first OneClock on a folder owns it
 * and listens on a socket; a later one asks that owner to come to the front and keeps the answer,
 * or nothing if its time runs out. Since the later constructor waits for the answer, a test that
 * expects one first starts a Server, which replies on another thread. Separate processes stand in
 * for a clock that is killed and for a request from another user.
 */
#include "ui/application/OneClock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// Adds the closing slash that the folder paths in these tests carry.
SettingsFolder Beside(const std::string& folder) { return {folder + "/", true, {}}; }

// Serves the requests of one claim on the owner's listener, as the clock's
// event loop would, with the given answer.
class Server {
public:
    // Takes the listener by value, so the thread never touches the OneClock itself. It stops after
    // the first answered request; a wakeup that yields no answer polls again, and five seconds
    // without one end the thread.
    Server(const OneClock& owner, FrontAnswer answer)
        : thread_([listener = owner.listener(), answer, this] {
              pollfd waiting{listener, POLLIN, 0};
              while (answered_ == 0 && ::poll(&waiting, 1, 5000) == 1)
                  answered_ += AnswerFrontRequests(listener, [answer] { return answer; });
          }) {}
    // Joins, because destroying a std::thread that is still joinable ends the program. Declare a
    // Server after its owner, so that it finishes before the listener goes.
    ~Server() { answered(); }
    // The join comes before the read, so the count needs no lock. The joinable test lets the
    // destructor call this again after a test has.
    int answered() {
        if (thread_.joinable()) thread_.join();
        return answered_;
    }

private:
    // Must stay declared before the thread: members are initialised in order, and the thread reads
    // this count as soon as it starts.
    int answered_ = 0;
    std::thread thread_;
};

TEST(OneClock, ALaterClaimOfTheFolderIsAnsweredByItsClock) {
    TempDir folder;
    TempDir runtime;  // the user's alone, as mkdtemp makes it
    const OneClock first(Beside(folder.path()), runtime.path(), 5s);
    ASSERT_TRUE(first.owner());
    ASSERT_GE(first.listener(), 0);
    for (const FrontAnswer answer : {FrontAnswer::Raised, FrontAnswer::AtBottom}) {
        // Has to run before the later claim, whose constructor would otherwise wait its full five
        // seconds on this same thread.
        Server server(first, answer);
        const OneClock later(Beside(folder.path()), runtime.path(), 5s);
        EXPECT_FALSE(later.owner());
        EXPECT_EQ(later.answer(), answer);
        EXPECT_EQ(server.answered(), 1);
    }
    EXPECT_EQ(folder.names(), std::set<std::string>{}) << "nothing beside the settings";
    EXPECT_EQ(runtime.names().size(), 1u) << "the socket";
}

TEST(OneClock, EveryPathToTheFolderMeetsTheSameClock) {
    TempDir folder;
    TempDir elsewhere;
    std::filesystem::create_directory_symlink(folder.path(), elsewhere.file("link"));
    const OneClock first(Beside(folder.path()), "", 5s);
    Server server(first, FrontAnswer::Raised);
    // The path differs but the folder's device and inode are the same, and those make up the
    // socket's name.
    const OneClock later(Beside(elsewhere.file("link")), "", 5s);
    EXPECT_FALSE(later.owner());
    EXPECT_EQ(later.answer(), FrontAnswer::Raised);
}

TEST(OneClock, ClocksOfTwoFoldersRunSideBySide) {
    TempDir one;
    TempDir two;
    const OneClock first(Beside(one.path()), "", 5s);
    const OneClock second(Beside(two.path()), "", 5s);
    EXPECT_TRUE(first.owner());
    EXPECT_TRUE(second.owner());
}

TEST(OneClock, TheFolderIsFreeOnceItsClockHasEnded) {
    TempDir folder;
    { const OneClock first(Beside(folder.path()), "", 5s); }
    // The inner block has destroyed the first claim by now; without the block both would live to
    // the end of the test.
    const OneClock next(Beside(folder.path()), "", 5s);
    EXPECT_TRUE(next.owner());
}

// A killed clock leaves its socket in the runtime folder; the next clock takes
// the folder and the name, and answers on it.
TEST(OneClock, AKilledClockNeverBlocksTheNextStart) {
    TempDir folder;
    TempDir runtime;  // the user's alone, as mkdtemp makes it
    // The child reports through this pipe, so the parent does not kill it before its claim is
    // complete.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const OneClock killed(Beside(folder.path()), runtime.path(), 5s);
        // Tells the parent whether the claim succeeded; a child that did not own the folder would
        // make the rest of the test meaningless.
        const char byte = killed.owner() ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL lets no destructor run, so the file stays, while the kernel has closed the child's
    // descriptors by the time waitpid returns.
    ASSERT_EQ(runtime.names().size(), 1u) << "the killed clock's socket is left";

    const OneClock next(Beside(folder.path()), runtime.path(), 5s);
    ASSERT_TRUE(next.owner());
    // Owning the folder is not enough: a later claim must reach the new owner through the name
    // that was left over.
    Server server(next, FrontAnswer::Raised);
    const OneClock later(Beside(folder.path()), runtime.path(), 5s);
    EXPECT_EQ(later.answer(), FrontAnswer::Raised);
}

TEST(OneClock, AClockThatDoesNotAnswerLeavesTheStartWithoutAnswer) {
    TempDir folder;
    const OneClock first(Beside(folder.path()), "", 5s);
    // Nobody serves the listener here. The short wait keeps the test quick, and silence does not
    // hand the folder over: the later clock is still no owner.
    const OneClock later(Beside(folder.path()), "", 100ms);
    EXPECT_FALSE(later.owner());
    EXPECT_EQ(later.answer(), std::nullopt);
}

// Where another user may enter the runtime folder, or there is none, the
// socket has an abstract name and no file.
TEST(OneClock, WithoutARuntimeFolderOfItsOwnTheSocketHasNoFile) {
    TempDir folder;
    TempDir shared;
    ::chmod(shared.path().c_str(), 0755);
    // Three unfit runtime folders: one that others may enter, none at all, and one that is not an
    // absolute path. Each round's claims end with the round, so the settings folder is free for
    // the next.
    for (const std::string& runtime : {shared.path(), std::string(), std::string("relative")}) {
        SCOPED_TRACE(runtime);
        const OneClock first(Beside(folder.path()), runtime, 5s);
        ASSERT_GE(first.listener(), 0);
        Server server(first, FrontAnswer::Raised);
        const OneClock later(Beside(folder.path()), runtime, 5s);
        EXPECT_EQ(later.answer(), FrontAnswer::Raised);
        EXPECT_EQ(shared.names(), std::set<std::string>{});
    }
}

// Two first starts on a config folder that is not there yet meet on it.
TEST(OneClock, AMissingConfigFolderIsMadeAndClaimed) {
    TempDir home;
    // The parent .config is missing too, so both levels have to be made.
    const SettingsFolder config{home.file(".config/brontal/"), false, {}};
    const OneClock first(config, "", 5s);
    ASSERT_TRUE(first.owner());
    struct stat info {};
    ASSERT_EQ(::stat(config.folder.c_str(), &info), 0);
    // The mask strips the file type bits: a mode of 040700 leaves 0700, access for the user alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    Server server(first, FrontAnswer::Raised);
    const OneClock later(config, "", 5s);
    EXPECT_FALSE(later.owner());
}

// A folder that cannot be made or opened cannot be claimed: the clock runs
// (and shows that it cannot save).
TEST(OneClock, AFolderThatCannotBeOpenedLeavesTheClockRunning) {
    TempDir home;
    // A plain file in the path stops even root, whom missing permissions would not.
    test::WriteWhole(home.file("blocked"), "a file in the folder's place");
    const OneClock claim({home.file("blocked/brontal/"), false, {}}, "", 5s);
    EXPECT_TRUE(claim.owner());
    // An owner may thus have no listener, so code that polls it has to check for -1 and not rely
    // on owner().
    EXPECT_EQ(claim.listener(), -1);
}

// Another user who finds the socket's abstract name gets no answer, and the
// clock does not come to the front for it.
TEST(OneClock, ARequestOfAnotherUserIsNotAnswered) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
    TempDir folder;
    const OneClock owner(Beside(folder.path()), "", 5s);
    ASSERT_GE(owner.listener(), 0);
    struct stat info {};
    ASSERT_EQ(::stat(folder.path().c_str(), &info), 0);
    char text[96];
    // Rebuilds the name from the folder's device and inode in hex: device 0x801 and inode 0x2a
    // give brontal-0-801-2a.
    std::snprintf(text, sizeof text, "brontal-0-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since without root's user id the process could no longer change
        // it. The child leaves through _exit, so the objects copied from the parent are not
        // destroyed twice.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The first byte of the path stays zero, which is what marks an abstract name on Linux.
        std::memcpy(address.sun_path + 1, text, std::strlen(text));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Covers just the zero byte and the name, as every byte counted here belongs to an
        // abstract name. The 16 characters of the example above give 2 + 1 + 16 = 19.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(text));
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0) ::_exit(3);
        char byte = 0;
        ::_exit(::read(socket, &byte, 1) == 0 ? 0 : 4);  // closed unanswered
    }
    pollfd waiting{owner.listener(), POLLIN, 0};
    // Makes sure a connection is waiting, so the zero below means a refusal and not an empty
    // queue.
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
    int asked = 0;
    EXPECT_EQ(AnswerFrontRequests(owner.listener(),
                                  [&asked] {
                                      ++asked;
                                      return FrontAnswer::Raised;
                                  }),
              0);
    // The callback is what would raise the window, so it must not even be called.
    EXPECT_EQ(asked, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit status 0 means the child saw the connection close without a byte; 2, 3 and 4 tell which
    // step failed instead.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(OneClock, TheLineSaysWhatTheRunningClockDid) {
    const struct {
        std::optional<FrontAnswer> answer;
        const char* line;
    } cases[] = {
        {FrontAnswer::Raised,
         "brontal: a clock is running already with the settings in /f/; it has come to the front.\n"},
        {FrontAnswer::AtBottom,
         "brontal: a clock is running already with the settings in /f/; it stays at the bottom, as it is set to.\n"},
        {std::nullopt, "brontal: a clock is running already with the settings in /f/; it did not answer.\n"},
    };
    // The folder goes into the line as given, closing slash included, and an empty answer has a
    // sentence of its own.
    for (const auto& c : cases) EXPECT_EQ(RunningClockLine("brontal", "/f/", c.answer), c.line);
}

}  // namespace
}  // namespace brontal
