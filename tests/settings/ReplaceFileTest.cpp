// Rewriting a file whole: what survives a failure, a kill or a full disk at
// any step, and what a rewrite keeps of the file it replaces.
#include "settings/ReplaceFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "clock/ClockError.h"
#include "settings/IniFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace brontal {

// Names the steps in the test output.
void PrintTo(ReplaceStep step, std::ostream* out) {
    // StepName turns this text into the ending of a test name, where GoogleTest takes only
    // letters, digits and underscores, so a new step needs a plain word here too.
    switch (step) {
    case ReplaceStep::CreateTemporary: *out << "CreateTemporary"; return;
    case ReplaceStep::WriteTemporary: *out << "WriteTemporary"; return;
    case ReplaceStep::FlushTemporary: *out << "FlushTemporary"; return;
    case ReplaceStep::CloseTemporary: *out << "CloseTemporary"; return;
    case ReplaceStep::Rename: *out << "Rename"; return;
    case ReplaceStep::FlushDirectory: *out << "FlushDirectory"; return;
    }
}

namespace {

using test::ReadWhole;
using test::WriteWhole;

// The comment line, the second key and the CRLF endings are there so that comparing the whole text
// also shows that a rewrite changes nothing but the value of Key.
std::string WithValue(const std::string& value) { return "; kept\r\n[S]\r\nKey=" + value + "\r\nOther=1\r\n"; }

// The old and the new text are both 37 bytes long, so it takes their contents, not their size, to
// tell which one a file holds.
const std::string kOld = WithValue("old value");

// Lists hidden names too, so a leftover temporary, whose name begins with a dot, shows up in a
// comparison. It doesn't go into subfolders.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}
const std::string kNew = WithValue("new value");

// Clears the step hook when the test ends.
struct HookGuard {
    explicit HookGuard(ReplaceStepHook hook) { SetReplaceStepHookForTesting(hook); }
    // Runs on an early return from a failed ASSERT as well, so a failing test can't leave its hook
    // to later tests in the same process.
    ~HookGuard() { SetReplaceStepHookForTesting(nullptr); }
};

class ReplaceFileTest : public testing::Test {
protected:
    void SetUp() override { WriteWhole(path, kOld); }
    // Turns kOld into kNew when it succeeds. A failure reaches the caller as WriteError.
    void write() { IniFile(path).WriteString("S", "Key", "new value"); }

    // Must be declared before path, because members are initialised in order of declaration and
    // path is built from dir.
    test::TempDir dir;
    std::string path = dir.file("test.ini");
    const std::set<std::string> onlyTheFile{"test.ini"};
};

std::string StepName(const testing::TestParamInfo<ReplaceStep>& info) {
    std::ostringstream name;
    PrintTo(info.param, &name);
    return name.str();
}

// The hook's lambda captures nothing, so the step to fail reaches it through this variable, which
// must be set before the write begins.
ReplaceStep failingStep;

class FailingStepTest : public ReplaceFileTest, public testing::WithParamInterface<ReplaceStep> {};

// FlushDirectory is left out of the steps for this test because it comes after the rename, when
// the new file already stands under the name and the old one can't be expected back.
TEST_P(FailingStepTest, LeavesTheOldFileAndNoTemporary) {
    failingStep = GetParam();
    // Returning true makes the hooked step fail, while false lets the others go ahead as usual.
    HookGuard hook([](ReplaceStep step) { return step == failingStep; });
    try {
        write();
        ADD_FAILURE() << "no error";
    } catch (const WriteError& error) {
        // The message names the path the caller gave, not the temporary that could not be written.
        EXPECT_EQ(error.what(), path + " に書き込めません");
    }
    EXPECT_EQ(ReadWhole(path), kOld);
    EXPECT_EQ(dir.names(), onlyTheFile);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, FailingStepTest,
                         testing::Values(ReplaceStep::CreateTemporary, ReplaceStep::WriteTemporary,
                                         ReplaceStep::FlushTemporary, ReplaceStep::CloseTemporary,
                                         ReplaceStep::Rename),
                         StepName);
// clang-format on

ReplaceStep killingStep;

class KilledStepTest : public ReplaceFileTest, public testing::WithParamInterface<ReplaceStep> {};

// The write runs in a child so that the kill ends only that process and the parent can look at
// what is left. The folder's names aren't compared here, since a killed process has no chance to
// remove its temporary.
TEST_P(KilledStepTest, LeavesTheOldFileWhole) {
    killingStep = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, the hook exists only in the child, so the parent has nothing to
        // clear.
        SetReplaceStepHookForTesting([](ReplaceStep step) {
            // SIGKILL can't be caught, so no destructor or handler gets to tidy up, and the file
            // is left exactly as it was at this step.
            if (step == killingStep) ::raise(SIGKILL);
            return false;
        });
        write();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Proves that the step was reached. A child that finished its write would have exited normally
    // instead.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadWhole(path), kOld);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, KilledStepTest,
                         testing::Values(ReplaceStep::WriteTemporary, ReplaceStep::FlushTemporary,
                                         ReplaceStep::CloseTemporary, ReplaceStep::Rename),
                         StepName);
// clang-format on

TEST_F(ReplaceFileTest, FullDiskPartWayLeavesTheOldFile) {
    const std::size_t newSize = kNew.size();
    // All four limits are below the 37 bytes of the new text: 0, 1, 18 and 36. So the write stops
    // before the first byte, after it, half way or one byte short, and can't succeed in any round.
    for (rlim_t room : {rlim_t{0}, rlim_t{1}, rlim_t{newSize / 2}, rlim_t{newSize - 1}}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes past the limit fail with EFBIG, as they would on a full disk with ENOSPC.
            ::signal(SIGXFSZ, SIG_IGN);
            // Lowers the hard limit too, which a process without privileges can't raise again.
            // This happens in the child, so the parent can still write files in later rounds.
            const rlimit limit{room, room};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                write();
            } catch (const WriteError&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Status 1 means that WriteError was caught. A write that went through gives 0, and a
        // child ended by a signal fails WIFEXITED.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "room " << room;
        EXPECT_EQ(ReadWhole(path), kOld) << "room " << room;
        EXPECT_EQ(dir.names(), onlyTheFile) << "room " << room;
    }
}

TEST_F(ReplaceFileTest, ReaderNeverSeesATornFile) {
    const std::string shortValue(10, 'a');
    const std::string longValue(20000, 'b');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Flushing guards against a crash of the system and doesn't change what another process
        // reads, so the 400 rewrites do without it.
        IniFile file(path, FlushToDisk::No);
        // Even rounds write the short value and odd ones the long, so each rewrite changes the
        // size greatly, and a mix of two versions would match none of the whole texts.
        for (int i = 0; i < 400; ++i) file.WriteString("S", "Key", i % 2 ? longValue : shortValue);
        ::_exit(0);
    }
    std::set<std::size_t> sizesSeen;
    int torn = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the reading goes on for as long
    // as the writing does. The call that ends the loop also reaps the child.
    for (int status = 0; ::waitpid(child, &status, WNOHANG) == 0;) {
        const std::string seen = ReadWhole(path);
        sizesSeen.insert(seen.size());
        const bool whole = seen == kOld || seen == WithValue(shortValue) || seen == WithValue(longValue);
        torn += whole ? 0 : 1;
    }
    EXPECT_EQ(torn, 0);
    // The three possible texts are 37, 38 and 20028 bytes long. Seeing two sizes shows that the
    // reader really watched a replacement happen; otherwise a count of zero torn files would prove
    // little.
    EXPECT_GE(sizesSeen.size(), 2u);
}

TEST_F(ReplaceFileTest, KeepsPermissionBits) {
    // 0666 is the telling one: under a common umask of 022 a newly created file would get 0644, so
    // the bits have to be set on the new file explicitly.
    for (mode_t mode : {0644, 0600, 0640, 0604, 0666}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        // A new value each round, so that each round replaces the file rather
        // than writing the same bytes back in place.
        IniFile(path).WriteString("S", "Key", "mode " + std::to_string(mode));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The old file still exists while its replacement is made, so the two can't share an inode
        // number, and a different number proves the replacement.
        ASSERT_NE(info.st_ino, before.st_ino) << "the file was not replaced";
        // The mask drops the file type and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

TEST_F(ReplaceFileTest, NewFileTakesTheUsualMode) {
    // The umask belongs to the whole process, so it is put back before any check can leave the
    // test. Here 0666 without 022 gives 0644.
    const mode_t saved = ::umask(022);
    IniFile(dir.file("new.ini")).WriteString("S", "Key", "v");
    ::umask(saved);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("new.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ReplaceFileTest, KeepsTheOwnerWherePermitted) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may hand a file to another owner";
    // The test runs as root, so a replacement left as created would belong to user 0. An owner
    // other than 0 makes the difference visible.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    write();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
}

TEST_F(ReplaceFileTest, UnchangedTextIsWrittenBackInPlace) {
    // A second name for the same inode tells the two ways of writing apart: writing in place keeps
    // both names on one file, while a rename would part them.
    ASSERT_EQ(::link(path.c_str(), dir.file("hard.ini").c_str()), 0);
    // The first entry is the access time and the second the modification time. With both set far
    // back, a later modification time proves that the file was written and not just left alone.
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    for (FlushToDisk flush : {FlushToDisk::No, FlushToDisk::Yes}) {
        IniFile(path, flush).WriteString("S", "Key", "old value");
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_GT(after.st_mtim.tv_sec, longAgo[1].tv_sec);
        EXPECT_EQ(ReadWhole(path), kOld);
        EXPECT_EQ(dir.names(), (std::set<std::string>{"hard.ini", "test.ini"}));
    }

    // A change still replaces the file whole, as a new one.
    write();
    struct stat changed {};
    ASSERT_EQ(::stat(path.c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
    EXPECT_EQ(ReadWhole(path), kNew);
    // The other name still leads to the old inode, which the replacement didn't touch.
    EXPECT_EQ(ReadWhole(dir.file("hard.ini")), kOld);
}

struct LinkCase {
    std::string_view name;
    std::string_view linkTarget;  // what the link "link.ini" holds, from the test's folder
    bool absolute;
    bool targetExists;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class SymbolicLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(SymbolicLinkTest, RewritesTheTargetAndKeepsTheLink) {
    test::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
    const std::string real = dir.file("real/file.ini");
    if (GetParam().targetExists) WriteWhole(real, kOld);
    // In the chain case the path runs link.ini, hop.ini, real/hop.ini, real/file.ini. The last
    // link holds only "file.ini", which counts from the folder real, so each link must be resolved
    // from its own folder and not from where the chain began.
    ASSERT_EQ(::symlink("real/hop.ini", dir.file("hop.ini").c_str()), 0);
    ASSERT_EQ(::symlink("file.ini", dir.file("real/hop.ini").c_str()), 0);
    const std::string linkTarget(GetParam().linkTarget);
    const std::string stored = GetParam().absolute ? dir.file(linkTarget) : linkTarget;
    ASSERT_EQ(::symlink(stored.c_str(), dir.file("link.ini").c_str()), 0);

    IniFile(dir.file("link.ini")).WriteString("S", "Key", "new value");

    struct stat info {};
    // lstat looks at the link itself, where stat would follow it and report the target.
    ASSERT_EQ(::lstat(dir.file("link.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // With no old file to take over, the result holds just the section and the key, with plain LF
    // endings.
    EXPECT_EQ(ReadWhole(real), GetParam().targetExists ? kNew : "[S]\nKey=new value\n");
    // A file made by mistake beside the link, such as a temporary or a wrongly resolved file.ini,
    // would add a name here.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"hop.ini", "link.ini", "real"}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Links, SymbolicLinkTest,
                         testing::Values(LinkCase{"absolute", "real/file.ini", true, true},
                                         LinkCase{"relative", "real/file.ini", false, true},
                                         LinkCase{"chain of links", "hop.ini", false, true},
                                         LinkCase{"target not yet there", "real/file.ini", false, false}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

// A link planted by another user is no way in; one of the folder's owner is,
// as the kernel's protected_symlinks has it for sticky folders.
struct LinkOwnerCase {
    std::string_view name;
    uid_t folderOwner;  // of the folder that holds "link.ini"
    uid_t linkOwner;    // of "link.ini"
    uid_t hopOwner;     // of "hop.ini", which link.ini names and which names the file
    // Each link on the way has to pass by itself. With folder owner 1, link owner 0 and hop owner
    // 4242, the first link belongs to the user but the second to neither the user nor the folder's
    // owner, so the write is refused.
    bool followed;
};

void PrintTo(const LinkOwnerCase& c, std::ostream* out) { *out << c.name; }

class LinkOwnerTest : public testing::TestWithParam<LinkOwnerCase> {};

constexpr uid_t kSelf = 0;  // the tests of link owners run as root, who may hand links to others
constexpr uid_t kOther = 4242;

TEST_P(LinkOwnerTest, OnlyTheUsersOrTheFolderOwnersLinksAreFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may make a link of another user";
    const LinkOwnerCase& c = GetParam();
    test::TempDir dir;
    const std::string folder = dir.file("shared");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, so chmod sets the full bits: writable by everyone and
    // sticky, as a shared temporary folder is.
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    const std::string privateFile = dir.file("private.ini");
    WriteWhole(privateFile, kOld);
    ASSERT_EQ(::chmod(privateFile.c_str(), 0600), 0);
    const std::string link = folder + "/link.ini";
    const std::string hop = folder + "/hop.ini";
    ASSERT_EQ(::symlink(privateFile.c_str(), hop.c_str()), 0);
    ASSERT_EQ(::symlink("hop.ini", link.c_str()), 0);
    // lchown changes the link itself. chown would follow it and give away private.ini instead.
    ASSERT_EQ(::lchown(hop.c_str(), c.hopOwner, c.hopOwner), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

    if (c.followed) {
        IniFile(link).WriteString("S", "Key", "new value");
        EXPECT_EQ(ReadWhole(privateFile), kNew);
    } else {
        try {
            IniFile(link).WriteString("S", "Key", "new value");
            ADD_FAILURE() << "the write went through";
        } catch (const WriteError& error) {
            // The error names the link as the caller gave it and not the file it leads to.
            EXPECT_EQ(error.what(), link + " に書き込めません");
        }
        EXPECT_EQ(ReadWhole(privateFile), kOld);
    }
    // Both folders are checked, since a temporary could be left beside the link or beside its
    // target.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"private.ini", "shared"}));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"hop.ini", "link.ini"}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Owners, LinkOwnerTest,
    testing::Values(LinkOwnerCase{"the users own links", kOther, kSelf, kSelf, true},
                    LinkOwnerCase{"links of the folders owner", kOther, kOther, kOther, true},
                    LinkOwnerCase{"another users link in the users folder", kSelf, kOther, kSelf, false},
                    LinkOwnerCase{"another users link in a shared folder", kSelf + 1, kOther, kOther, false},
                    LinkOwnerCase{"the users link to another users link", kSelf + 1, kSelf, kOther, false}),
    [](const testing::TestParamInfo<LinkOwnerCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

// A leftover goes only when its process does not run here and it has not
// changed for ten minutes: a live rewrite of a clock that this one cannot see
// (another pid namespace, another machine) is younger than that.
TEST_F(ReplaceFileTest, OnlyStaleTemporariesOfProcessesGoneAreRemoved) {
    const std::string self = std::to_string(::getpid());
    const std::string running = std::to_string(::getppid());
    constexpr std::time_t kHours2 = std::time_t{2} * 3600;
    struct Case {
        std::string name;
        std::time_t age;
        bool removed;
    };
    const Case cases[] = {
        {".test.ini.999999999-1.tmp", 0, false},  // a fresh one of a process not seen here
        {".test.ini.999999999-2.tmp", std::time_t{9} * 60, false},
        {".test.ini.999999999-3.tmp", std::time_t{11} * 60, true},
        {".test.ini.999999998-1.tmp", kHours2, true},
        {".test.ini." + running + "-1.tmp", kHours2, false},  // its process runs
        {".test.ini." + self + "-1.tmp", kHours2, true},      // no rewrite of this one is under way
        {".test.ini." + self + "-2.tmp", 0, false},
        {".other.ini.999999998-1.tmp", kHours2, false},  // of another file
        {".test.ini.999999998-1.tmp~", kHours2, false},
        {"test.ini.999999998-1.tmp", kHours2, false},
    };
    std::set<std::string> kept = onlyTheFile;
    for (const Case& c : cases) {
        WriteWhole(dir.file(c.name), "partial");
        test::SetAge(dir.file(c.name), c.age);
        if (!c.removed) kept.insert(c.name);
    }
    const std::string folderOfTheName = ".test.ini.999999997-1.tmp";
    ASSERT_EQ(::mkdir(dir.file(folderOfTheName).c_str(), 0700), 0);
    test::SetAge(dir.file(folderOfTheName), kHours2);
    kept.insert(folderOfTheName);

    RemoveStaleTemporaries(path);
    EXPECT_EQ(dir.names(), kept);
    EXPECT_EQ(ReadWhole(path), kOld);
}

TEST_F(ReplaceFileTest, MissingFolderFailsWithThePath) {
    const std::string missing = dir.file("missing/test.ini");
    try {
        IniFile(missing).WriteInteger("S", "Key", 1);
        ADD_FAILURE() << "no error";
    } catch (const WriteError& error) {
        EXPECT_EQ(error.what(), missing + " に書き込めません");
    }
    // Shows as well that the missing folder wasn't created along the way.
    EXPECT_EQ(dir.names(), onlyTheFile);
}

TEST_F(ReplaceFileTest, LoopOfLinksFailsWithThePath) {
    const std::string loop = dir.file("loop.ini");
    // The link names itself, so following it never reaches a file. The write must give up with
    // WriteError instead of following it forever.
    ASSERT_EQ(::symlink("loop.ini", loop.c_str()), 0);
    EXPECT_THROW(IniFile(loop).WriteInteger("S", "Key", 1), WriteError);
}

}  // namespace
}  // namespace brontal
