#include "ui/application/OneClock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "ui/application/PrivateFolder.h"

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
    TempDir lock;  // the user's alone, as mkdtemp makes it
    const OneClock first(Beside(folder.path()), {lock.path()}, 5s);
    ASSERT_TRUE(first.owner());
    ASSERT_GE(first.listener(), 0);
    for (const FrontAnswer answer : {FrontAnswer::Raised, FrontAnswer::AtBottom}) {
        Server server(first, answer);
        const OneClock later(Beside(folder.path()), {lock.path()}, 5s);
        EXPECT_FALSE(later.owner());
        EXPECT_EQ(later.answer(), answer);
        EXPECT_EQ(server.answered(), 1);
    }
    EXPECT_EQ(folder.names(), std::set<std::string>{}) << "nothing beside the settings";
    EXPECT_EQ(lock.names().size(), 2u) << "the lock file and the socket";
}

// The later start is another process, as it is in use.
TEST(OneClock, AClockInAnotherProcessAnswersTheLaterStart) {
    TempDir folder;
    TempDir lock;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const OneClock running(Beside(folder.path()), {lock.path()}, 5s);
        const char byte = running.owner() && running.listener() >= 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        pollfd waiting{running.listener(), POLLIN, 0};
        const int answered = ::poll(&waiting, 1, 5000) == 1
                                 ? AnswerFrontRequests(running.listener(), [] { return FrontAnswer::AtBottom; })
                                 : 0;
        ::_exit(answered == 1 ? 0 : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 1);
    const OneClock later(Beside(folder.path()), {lock.path()}, 5s);
    EXPECT_FALSE(later.owner());
    EXPECT_EQ(later.answer(), FrontAnswer::AtBottom);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(OneClock, EveryPathToTheFolderMeetsTheSameClock) {
    TempDir folder;
    TempDir elsewhere;
    TempDir lock;
    std::filesystem::create_directory_symlink(folder.path(), elsewhere.file("link"));
    const OneClock first(Beside(folder.path()), {lock.path()}, 5s);
    Server server(first, FrontAnswer::Raised);
    const OneClock later(Beside(elsewhere.file("link")), {lock.path()}, 5s);
    EXPECT_FALSE(later.owner());
    EXPECT_EQ(later.answer(), FrontAnswer::Raised);
}

TEST(OneClock, ClocksOfTwoFoldersRunSideBySide) {
    TempDir one;
    TempDir two;
    TempDir lock;
    const OneClock first(Beside(one.path()), {lock.path()}, 5s);
    const OneClock second(Beside(two.path()), {lock.path()}, 5s);
    EXPECT_TRUE(first.owner());
    EXPECT_TRUE(second.owner());
    EXPECT_GE(second.listener(), 0);
}

TEST(OneClock, TheFolderIsFreeOnceItsClockHasEnded) {
    TempDir folder;
    TempDir lock;
    { const OneClock first(Beside(folder.path()), {lock.path()}, 5s); }
    EXPECT_EQ(lock.names(), std::set<std::string>{}) << "the lock file and the socket go with their clock";
    const OneClock next(Beside(folder.path()), {lock.path()}, 5s);
    EXPECT_TRUE(next.owner());
    EXPECT_GE(next.listener(), 0);
}

// A killed clock leaves its lock file and socket; the next clock takes the
// lock and the name, and answers on it.
TEST(OneClock, AKilledClockNeverBlocksTheNextStart) {
    TempDir folder;
    TempDir lock;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const OneClock killed(Beside(folder.path()), {lock.path()}, 5s);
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
    ASSERT_EQ(lock.names().size(), 2u) << "the killed clock's lock file and socket are left";

    const OneClock next(Beside(folder.path()), {lock.path()}, 5s);
    ASSERT_TRUE(next.owner());
    Server server(next, FrontAnswer::Raised);
    const OneClock later(Beside(folder.path()), {lock.path()}, 5s);
    EXPECT_EQ(later.answer(), FrontAnswer::Raised);
}

TEST(OneClock, AClockThatDoesNotAnswerLeavesTheStartWithoutAnswer) {
    TempDir folder;
    TempDir lock;
    const OneClock first(Beside(folder.path()), {lock.path()}, 5s);
    const OneClock later(Beside(folder.path()), {lock.path()}, 100ms);
    EXPECT_FALSE(later.owner());
    EXPECT_EQ(later.answer(), std::nullopt);
}

// A quick restart: the later start meets a clock that holds the lock but
// cannot answer, as one that has no socket yet or one that is ending (its
// event loop has stopped; its socket is closed as the process ends). It asks
// again until the clock has gone, and is then the clock itself: never does
// it end with no clock running.
TEST(OneClock, TheLaterStartOfAQuickRestartBecomesTheClock) {
    const struct {
        const char* holder;
        bool socketYet;
    } cases[] = {
        {"with no socket yet", false},
        {"ending", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        TempDir folder;
        TempDir lock;
        std::optional<OneClock> holder;
        holder.emplace(Beside(folder.path()), std::vector{lock.path()}, 5s);
        ASSERT_TRUE(holder->owner());
        if (!c.socketYet) {
            for (const std::string& name : lock.names())
                if (name.ends_with(".socket")) std::filesystem::remove(lock.file(name));
        }
        auto later = std::async(std::launch::async, [&] {
            const OneClock claim(Beside(folder.path()), {lock.path()}, 5s);
            return std::pair(claim.owner(), claim.listener() >= 0);
        });
        if (c.socketYet) {
            pollfd waiting{holder->listener(), POLLIN, 0};
            ASSERT_EQ(::poll(&waiting, 1, 5000), 1) << "the later start's request waits";
        }
        EXPECT_EQ(later.wait_for(300ms), std::future_status::timeout) << "the later start waits for the clock";
        holder.reset();
        const auto [owner, listening] = later.get();
        EXPECT_TRUE(owner);
        EXPECT_TRUE(listening);
    }
}

// Where the lock and the socket go: the runtime folder only when it is the
// user's own and private, and the fallback, made or checked, unless it is
// someone else's or open to others.
TEST(PrivateFolderChoice, TakesOnlyFoldersNoOneElseCanEnter) {
    const bool root = ::geteuid() == 0;
    enum class Taken { Both, Runtime, Fallback, None };
    using Setup = void (*)(const std::string& path, const std::string& privateOne);
    const Setup missing = [](const std::string&, const std::string&) {};
    const Setup own = [](const std::string& path, const std::string&) { ::mkdir(path.c_str(), 0700); };
    const Setup shared = [](const std::string& path, const std::string&) {
        ::mkdir(path.c_str(), 0700);
        ::chmod(path.c_str(), 0755);
    };
    const Setup link = [](const std::string& path, const std::string& privateOne) {
        std::filesystem::create_directory_symlink(privateOne, path);
    };
    const Setup file = [](const std::string& path, const std::string&) { test::WriteWhole(path, "no folder"); };
    const Setup another = [](const std::string& path, const std::string&) {
        ::mkdir(path.c_str(), 0700);
        if (::chown(path.c_str(), 65534, 65534) != 0) std::perror("chown");
    };
    const struct {
        const char* name;
        const char* runtime;  // "" for $XDG_RUNTIME_DIR unset
        Setup runtimeSetup;
        Setup fallbackSetup;
        Taken taken;
        bool needsRoot;
    } cases[] = {
        {"a private runtime folder", "runtime", own, missing, Taken::Both, false},
        {"runtime folder unset", "", missing, missing, Taken::Fallback, false},
        {"runtime folder missing", "runtime", missing, missing, Taken::Fallback, false},
        {"runtime folder relative", "relative", missing, missing, Taken::Fallback, false},
        {"runtime folder mode 0755", "runtime", shared, missing, Taken::Fallback, false},
        {"runtime folder a link to a private one", "runtime", link, missing, Taken::Fallback, false},
        {"runtime folder another user's", "runtime", another, missing, Taken::Fallback, true},
        {"fallback there already, private", "", missing, own, Taken::Fallback, false},
        {"fallback mode 0755", "", missing, shared, Taken::None, false},
        {"fallback a link to a private one", "", missing, link, Taken::None, false},
        {"fallback a file", "", missing, file, Taken::None, false},
        {"fallback another user's", "", missing, another, Taken::None, true},
        {"fallback another user's, a private runtime folder", "runtime", own, another, Taken::Runtime, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;
        TempDir base;
        TempDir privateOne;
        const std::string name = c.runtime;
        const std::string runtime = name.empty() || name == "relative" ? name : base.file(name);
        if (!name.empty() && name != "relative") c.runtimeSetup(runtime, privateOne.path());
        const std::string fallback = base.file("brontal-uid");
        c.fallbackSetup(fallback, privateOne.path());
        const PrivateFolders choice = ChoosePrivateFolders(runtime, fallback);
        using Paths = std::vector<std::string>;
        switch (c.taken) {
        case Taken::Both: EXPECT_EQ(choice.paths, (Paths{runtime, fallback})); break;
        case Taken::Runtime: EXPECT_EQ(choice.paths, Paths{runtime}); break;
        case Taken::Fallback: EXPECT_EQ(choice.paths, Paths{fallback}); break;
        case Taken::None: EXPECT_EQ(choice.paths, Paths{}); break;
        }
        if (c.taken == Taken::Both || c.taken == Taken::Fallback) {
            struct stat info {};
            ASSERT_EQ(::lstat(fallback.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        } else {
            EXPECT_NE(choice.refused.find(fallback), std::string::npos) << choice.refused;
        }
        if (c.fallbackSetup == shared) {
            struct stat after {};
            ASSERT_EQ(::lstat(fallback.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & 0777, 0755u) << "a refused folder is left as it is";
        }
    }
}

// A start from the desktop session has the private runtime folder, one from
// elsewhere (cron, su) only the fallback: they meet the same clock either
// way round.
TEST(OneClock, StartsWithAndWithoutTheRuntimeFolderMeetTheSameClock) {
    const struct {
        const char* name;
        bool clockHasRuntime;
        bool laterHasRuntime;
    } cases[] = {
        {"the clock from the session, the later start from elsewhere", true, false},
        {"the clock from elsewhere, the later start from the session", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        TempDir runtime;
        TempDir fallback;
        const auto folders = [&](bool withRuntime) {
            return withRuntime ? std::vector{runtime.path(), fallback.path()} : std::vector{fallback.path()};
        };
        const OneClock clock(Beside(folder.path()), folders(c.clockHasRuntime), 5s);
        ASSERT_TRUE(clock.owner());
        Server server(clock, FrontAnswer::Raised);
        const OneClock later(Beside(folder.path()), folders(c.laterHasRuntime), 5s);
        EXPECT_FALSE(later.owner());
        EXPECT_EQ(later.answer(), FrontAnswer::Raised);
    }
}

// Starts at the same moment, from the session and from elsewhere: one of
// them is the clock.
TEST(OneClock, OfStartsAtOnceOneIsTheClock) {
    TempDir folder;
    TempDir runtime;
    TempDir fallback;
    constexpr int kStarts = 8;
    std::vector<std::optional<OneClock>> claims(kStarts);
    std::atomic<int> ready{0};
    std::vector<std::thread> starts;
    starts.reserve(kStarts);
    for (int i = 0; i < kStarts; ++i) {
        starts.emplace_back([&, i] {
            ++ready;
            while (ready < kStarts) std::this_thread::yield();
            const std::vector<std::string> folders =
                i % 2 == 0 ? std::vector{runtime.path(), fallback.path()} : std::vector{fallback.path()};
            claims[i].emplace(Beside(folder.path()), folders, 200ms);
        });
    }
    for (std::thread& start : starts) start.join();
    int owners = 0;
    for (const auto& claim : claims) owners += claim->owner() ? 1 : 0;
    EXPECT_EQ(owners, 1);
}

// Without a private folder a start claims nothing and runs, and says so.
TEST(OneClock, WithoutAPrivateFolderEveryStartRuns) {
    TempDir folder;
    const OneClock first(Beside(folder.path()), {}, 5s);
    const OneClock second(Beside(folder.path()), {}, 5s);
    EXPECT_TRUE(first.owner());
    EXPECT_TRUE(second.owner());
    EXPECT_EQ(first.listener(), -1);
    EXPECT_EQ(folder.names(), std::set<std::string>{});
    EXPECT_EQ(NoPrivateFolderLine("brontal", {{}, "/tmp/brontal-1000：屬於別的使用者"}),
              "brontal: 找不到只有你能進入的資料夾來放時鐘的鎖（/tmp/brontal-1000：屬於別的使用者）；"
              "時鐘照常啟動，但同一個設定資料夾可能同時有兩個時鐘在跑。\n");
}

// A flood of requests is taken a few at a wakeup: the event loop gets its
// turn between them, the clock comes to the front once for each few, and
// every start is answered in the end, one that hung up included.
TEST(OneClock, ARequestFloodIsTakenAFewAtATime) {
    TempDir folder;
    TempDir lock;
    const OneClock owner(Beside(folder.path()), {lock.path()}, 5s);
    ASSERT_GE(owner.listener(), 0);
    std::string socketPath;
    for (const std::string& name : lock.names())
        if (name.ends_with(".socket")) socketPath = lock.file(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    constexpr int kStarts = 10;
    std::vector<int> starts;
    for (int i = 0; i < kStarts; ++i) {
        const int start = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(start, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        starts.push_back(start);
    }
    ::close(starts.front());  // gave up before its answer
    int raised = 0;
    const auto comeToFront = [&raised] {
        ++raised;
        return FrontAnswer::Raised;
    };
    EXPECT_EQ(AnswerFrontRequests(owner.listener(), comeToFront), kFrontRequestsAtOnce - 1);
    EXPECT_EQ(raised, 1);
    int answered = kFrontRequestsAtOnce - 1;
    for (int wakeup = 0; wakeup < kStarts; ++wakeup) answered += AnswerFrontRequests(owner.listener(), comeToFront);
    EXPECT_EQ(answered, kStarts - 1);
    EXPECT_EQ(raised, (kStarts + kFrontRequestsAtOnce - 1) / kFrontRequestsAtOnce);
    for (int i = 1; i < kStarts; ++i) {
        char byte = 0;
        EXPECT_EQ(::read(starts[i], &byte, 1), 1);
        EXPECT_EQ(byte, static_cast<char>(FrontAnswer::Raised));
        ::close(starts[i]);
    }
}

// Two first starts on a config folder that is not there yet meet on it.
TEST(OneClock, AMissingConfigFolderIsMadeAndClaimed) {
    TempDir home;
    const SettingsFolder config{home.file(".config/brontal/"), false, {}};
    TempDir lock;
    const OneClock first(config, {lock.path()}, 5s);
    ASSERT_TRUE(first.owner());
    struct stat info {};
    ASSERT_EQ(::stat(config.folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    Server server(first, FrontAnswer::Raised);
    const OneClock later(config, {lock.path()}, 5s);
    EXPECT_FALSE(later.owner());
}

// A folder that cannot be made or opened cannot be claimed: the clock runs
// (and shows that it cannot save).
TEST(OneClock, AFolderThatCannotBeOpenedLeavesTheClockRunning) {
    TempDir home;
    test::WriteWhole(home.file("blocked"), "a file in the folder's place");
    const OneClock claim({home.file("blocked/brontal/"), false, {}}, {home.path()}, 5s);
    EXPECT_TRUE(claim.owner());
    EXPECT_EQ(claim.listener(), -1);
}

// Another user can neither hold the clock's lock nor be answered: a lock
// that user takes on a settings folder others may read stops no start, and
// a request from that user, were the socket reachable, is closed unanswered.
TEST(OneClock, AnotherUserCanNeitherBlockNorRaiseTheClock) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
    TempDir folder;
    TempDir lock;
    ::chmod(folder.path().c_str(), 0755);
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
        const int opened = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
        const char byte = opened >= 0 && ::flock(opened, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(held[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    ::close(held[0]);
    ::close(held[1]);
    ASSERT_EQ(byte, 1) << "the other user holds a lock on the settings folder";
    const OneClock owner(Beside(folder.path()), {lock.path()}, 100ms);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(owner.owner());
    ASSERT_GE(owner.listener(), 0);

    // Opened to all for the test, as a private folder never is.
    std::string socketPath;
    for (const std::string& name : lock.names())
        if (name.ends_with(".socket")) socketPath = lock.file(name);
    ::chmod(lock.path().c_str(), 0711);
    ::chmod(socketPath.c_str(), 0777);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
        char answer = 0;
        ::_exit(::read(socket, &answer, 1) == 0 ? 0 : 4);  // closed unanswered
    }
    pollfd waiting{owner.listener(), POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
    int asked = 0;
    EXPECT_EQ(AnswerFrontRequests(owner.listener(),
                                  [&asked] {
                                      ++asked;
                                      return FrontAnswer::Raised;
                                  }),
              0);
    EXPECT_EQ(asked, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(OneClock, TheLineSaysWhatTheRunningClockDid) {
    const struct {
        std::optional<FrontAnswer> answer;
        const char* line;
    } cases[] = {
        {FrontAnswer::Raised, "brontal: 已有一個時鐘以 /f/ 裡的設定在執行，它已來到最前面。\n"},
        {FrontAnswer::AtBottom, "brontal: 已有一個時鐘以 /f/ 裡的設定在執行，它照設定留在最下層。\n"},
        {std::nullopt, "brontal: 已有一個時鐘以 /f/ 裡的設定在執行，但它沒有回應。\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunningClockLine("brontal", "/f/", c.answer), c.line);
}

}  // namespace
}  // namespace brontal
