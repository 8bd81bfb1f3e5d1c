// The character-number file and where both files lie.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "clock/ClockError.h"
#include "settings/ExecutableDir.h"
#include "settings/QuivenlyFile.h"
#include "tests/settings/Unprivileged.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using test::ReadWhole;
using test::WriteWhole;

// [Companion] has a No of its own and the wanted header is in lower case, so matching the key
// without its section, or the section by exact case, fails here. CRLF endings and the key Seen
// must survive both writes.
TEST(QuivenlyFile, WritesNoAndLeavesTheRest) {
    test::TempDir dir;
    const std::string path = dir.file("Quivenly.ini");
    QuivenlyFile file(path);
    CharaFile& chara = file;
    chara.write(7);
    EXPECT_EQ(ReadWhole(path), "[Quivenly]\nNo=7\n");

    WriteWhole(path, "[Companion]\r\nNo=99\r\n[quivenly]\r\nNo=3\r\nSeen=1\r\n");
    chara.write(-1);
    chara.write(12);
    EXPECT_EQ(ReadWhole(path), "[Companion]\r\nNo=99\r\n[quivenly]\r\nNo=12\r\nSeen=1\r\n");
}

TEST(QuivenlyFile, MissingFolderFailsWithThePath) {
    test::TempDir dir;
    const std::string path = dir.file("gone/Quivenly.ini");
    try {
        QuivenlyFile(path).write(3);
        ADD_FAILURE() << "no error";
    } catch (const WriteError& error) {
        EXPECT_EQ(error.what(), path + " に書き込めません");
    }
}

// A time long before any test ran, to see whether a file was written since.
constexpr timespec kLongAgo[2] = {{946684800, 0}, {946684800, 0}};

// utimensat takes the access time from element 0 and the modification time from element 1, so the
// tests compare st_atim with kLongAgo[0] and st_mtim with kLongAgo[1]. A failed ASSERT_EQ leaves
// only this helper; the calling test goes on.
void MakeOld(const std::string& path) { ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), kLongAgo, 0), 0); }

// If stat fails, the failure is recorded and the zeroed struct is returned, so callers compare
// zeros and not indeterminate values. For a symbolic link it describes the target.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Puts text in place of the file at path as an editor that saves whole does.
void ReplaceWith(const std::string& path, const std::string& text) {
    // The rename puts a different inode under the path in one step. A descriptor opened earlier
    // still refers to the old file, which no longer has this name.
    WriteWhole(path + ".new", text);
    ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
}

TEST(QuivenlyFile, AnUnchangedNumberGoesBackOverTheSameFile) {
    test::TempDir dir;
    const std::string path = dir.file("Quivenly.ini");
    WriteWhole(path, "[Quivenly]\r\nNo=3\r\nSeen=1\r\n");
    // The second name raises the link count to 2. Replacing the file would leave the path on a new
    // inode with one name, so inode and count together show that the bytes went back into the same
    // file.
    ASSERT_EQ(::link(path.c_str(), dir.file("hard.ini").c_str()), 0);
    const ino_t inode = StatOf(path).st_ino;
    QuivenlyFile file(path);
    for (int second = 0; second < 3; ++second) {
        // The times are set back in every round, so a later modification time can only come from
        // the write that follows.
        MakeOld(path);
        file.write(3);
        // Taken before ReadWhole below, because that read may itself move the access time.
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_ino, inode) << "second " << second;
        EXPECT_EQ(after.st_nlink, 2u) << "second " << second;
        EXPECT_GT(after.st_mtim.tv_sec, kLongAgo[1].tv_sec) << "the file was not rewritten in second " << second;
        // Once the file is kept open, the clock's own reads leave its access
        // time to the file's readers.
        if (second > 0) {
            EXPECT_EQ(after.st_atim.tv_sec, kLongAgo[0].tv_sec) << "second " << second;
        }
        EXPECT_EQ(ReadWhole(path), "[Quivenly]\r\nNo=3\r\nSeen=1\r\n");
    }
    file.write(4);
    EXPECT_EQ(ReadWhole(path), "[Quivenly]\r\nNo=4\r\nSeen=1\r\n");
    EXPECT_NE(StatOf(path).st_ino, inode) << "a new number replaces the file whole";
    // A temporary file left over from the replacement would show up as a third name.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"Quivenly.ini", "hard.ini"}));
}

// The bytes this process has read so far, as the kernel counts them.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        long long value = 0;
        if (!(io >> value)) break;
        if (key == "rchar:") return value;
    }
    return -1;
}

// An ordinary second writes the same bytes in place and reads nothing back:
// the watch of the file tells that nobody changed it. A change by anyone else
// (here a mode given back as it was) makes the next second look again, and
// the one after it is ordinary once more.
TEST(QuivenlyFile, AnOrdinarySecondReadsNothingBack) {
    test::TempDir dir;
    const std::string path = dir.file("Quivenly.ini");
    const std::string text = "; " + std::string(8000, 'x') + "\n[Quivenly]\nNo=3\n";
    WriteWhole(path, text);
    QuivenlyFile file(path);
    file.write(3);
    const auto readDuring = [&](int seconds) {
        const long long before = BytesRead();
        for (int second = 0; second < seconds; ++second) file.write(3);
        return BytesRead() - before;
    };
    ASSERT_GE(BytesRead(), 0) << "no rchar in /proc/self/io";
    // The reading of /proc/self/io itself counts a few hundred bytes.
    EXPECT_LT(readDuring(10), 2000);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_GE(readDuring(1), 8000) << "a second after a change took no look at the file";
    EXPECT_LT(readDuring(10), 2000);
    EXPECT_EQ(ReadWhole(path), text);
}

// What someone else does to the file between two seconds of the clock, which
// has the file open by then; the next rewrite must reach the file that the
// path names afterwards, keep what that file holds and set the number.
struct ChangeCase {
    std::string_view name;
    std::function<void(const test::TempDir& dir, const std::string& path)> change;
    std::string after;  // the text at the path after the clock's next second
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ChangeUnderTheClock : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeUnderTheClock, TheNextSecondWritesTheFileNowThere) {
    test::TempDir dir;
    const std::string path = dir.file("Quivenly.ini");
    QuivenlyFile file(path);
    // The first write creates the file and the second meets its own number again, which brings the
    // object into the state where it goes back over a file it already knows.
    file.write(3);
    file.write(3);
    GetParam().change(dir, path);
    // The "removed" case leaves nothing at the path, so the times are set back only if stat finds
    // a file. Both calls follow links, so in the link case it is other.ini that becomes old.
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0) MakeOld(path);
    file.write(3);
    EXPECT_EQ(ReadWhole(path), GetParam().after);
    // Several changes already leave No=3 in the file, so the text alone cannot tell whether the
    // write reached it. The modification time can.
    EXPECT_GT(StatOf(path).st_mtim.tv_sec, kLongAgo[1].tv_sec) << "the file at the path was not written";
    file.write(3);
    EXPECT_EQ(ReadWhole(path), GetParam().after) << "the second after";
}

// With this line in front the file grows from 16 bytes to 20019. Its first 16 bytes are then only
// comment, so a rewrite that trusted the old length would miss both the header and the number.
const std::string kLongComment = "; " + std::string(20000, 'x') + "\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Changes, ChangeUnderTheClock, testing::Values(
    ChangeCase{"replaced by a file with other keys",
               [](const test::TempDir&, const std::string& path) { ReplaceWith(path, "[Quivenly]\nNo=9\nSeen=1\n"); },
               "[Quivenly]\nNo=3\nSeen=1\n"},
    ChangeCase{"replaced by a file of the same bytes",
               [](const test::TempDir&, const std::string& path) { ReplaceWith(path, "[Quivenly]\nNo=3\n"); },
               "[Quivenly]\nNo=3\n"},
    ChangeCase{"removed", [](const test::TempDir&, const std::string& path) { ::unlink(path.c_str()); },
               "[Quivenly]\nNo=3\n"},
    ChangeCase{"another number written in place",
               [](const test::TempDir&, const std::string& path) { WriteWhole(path, "[Quivenly]\nNo=12\n"); },
               "[Quivenly]\nNo=3\n"},
    ChangeCase{"a key added in place",
               [](const test::TempDir&, const std::string& path) { WriteWhole(path, "[Quivenly]\nSeen=1\nNo=3\n"); },
               "[Quivenly]\nSeen=1\nNo=3\n"},
    ChangeCase{"grown in place past its old size",
               [](const test::TempDir&, const std::string& path) { WriteWhole(path, kLongComment + "[Quivenly]\nNo=3\n"); },
               kLongComment + "[Quivenly]\nNo=3\n"},
    ChangeCase{"replaced by a link to another file",
               [](const test::TempDir& dir, const std::string& path) {
                   WriteWhole(dir.file("other.ini"), "[Quivenly]\nNo=1\n");
                   ::unlink(path.c_str());
                   ::symlink("other.ini", path.c_str());
               },
               "[Quivenly]\nNo=3\n"}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

TEST(QuivenlyFile, AFileMadeReadOnlyFailsUntilItMayBeWrittenAgain) {
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // for the unprivileged child
    const std::string path = dir.file("Quivenly.ini");
    // Mode 0444 does not hold root back, so the body runs as an unprivileged user. It gathers what
    // happened in one string, and the expectations are checked on that string outside.
    const std::optional<std::string> result = test::RunUnprivileged([&] {
        QuivenlyFile file(path);
        file.write(3);
        file.write(3);
        std::string said;
        ::chmod(path.c_str(), 0444);
        // The folder stays writable, so putting a new file in place by rename would get round the
        // mode; the refusal is expected all the same. The second try shows that one failure does
        // not let the next write pass.
        for (int second = 0; second < 2; ++second) {
            try {
                file.write(3);
                said += "written; ";
            } catch (const WriteError& error) {
                said += std::string(error.what()) + "; ";
            }
        }
        ::chmod(path.c_str(), 0644);
        // The first 4 is a new number and the second a repeated one, so both kinds of write must
        // work again after the failures.
        file.write(4);
        file.write(4);
        return said + ReadWhole(path);
    });
    ASSERT_TRUE(result.has_value()) << "could not drop to an unprivileged user";
    const std::string refused = path + " に書き込めません; ";
    EXPECT_EQ(*result, refused + refused + "[Quivenly]\nNo=4\n");
}

TEST(QuivenlyFile, ALinkOfAnotherUserPutUnderTheKeptFileIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may make a link of another user";
    test::TempDir dir;
    const std::string path = dir.file("Quivenly.ini");
    const std::string privateFile = dir.file("private.ini");
    WriteWhole(privateFile, "secret\n");
    WriteWhole(dir.file("own.ini"), "[Quivenly]\nNo=1\n");
    ASSERT_EQ(::symlink("own.ini", path.c_str()), 0);
    QuivenlyFile file(path);
    file.write(3);
    file.write(3);
    EXPECT_EQ(ReadWhole(dir.file("own.ini")), "[Quivenly]\nNo=3\n") << "the user's own link is followed";

    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink("private.ini", path.c_str()), 0);
    // lchown changes the owner of the link itself, where chown would follow it and change
    // private.ini. Root could open the target without trouble, so the refusal has to come from who
    // owns the link.
    ASSERT_EQ(::lchown(path.c_str(), 4242, 4242), 0);
    for (int second = 0; second < 2; ++second) {
        try {
            file.write(3);
            ADD_FAILURE() << "the write went through in second " << second;
        } catch (const WriteError& error) {
            EXPECT_EQ(error.what(), path + " に書き込めません");
        }
    }
    EXPECT_EQ(ReadWhole(privateFile), "secret\n");
    EXPECT_EQ(ReadWhole(dir.file("own.ini")), "[Quivenly]\nNo=3\n");
}

// A companion program that reads the file while the clock rewrites it, each
// second with the same number and now and then with another, always finds one
// whole text, never a part of one or an empty file.
TEST(QuivenlyFile, AReaderNeverSeesATornOrEmptyFile) {
    test::TempDir dir;
    const std::string path = dir.file("Quivenly.ini");
    const std::string before = "; the companion's\n[Quivenly]\nNo=";
    const std::string after = "\n[Companion]\nSeen=1\n";
    WriteWhole(path, before + "0" + after);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QuivenlyFile file(path);
        // Writes 99 and 100 show the pattern: 12 goes in, then 0 comes back, and the other 98 of
        // each hundred repeat the number. As 12 is one byte longer than 0, a missing or left-over
        // byte gives a text that matches neither form.
        for (int i = 0;; ++i) file.write(i % 100 == 99 ? 12 : 0);
    }
    std::set<std::string> seen;
    for (int reads = 0; reads < 20000; ++reads) seen.insert(ReadWhole(path));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // erase does nothing for a text that was not seen, so the test passes even if the reads
    // happened to miss one of the two numbers.
    seen.erase(before + "0" + after);
    seen.erase(before + "12" + after);
    EXPECT_EQ(seen, std::set<std::string>{}) << "texts that are neither";
}

TEST(ExecutableDirectory, IsTheFolderOfThisProgram) {
    const std::string directory = ExecutableDirectory();
    ASSERT_TRUE(directory.ends_with('/'));
    ASSERT_TRUE(directory.starts_with('/'));
    // /proc/self/exe is the kernel's link to the running program. The two file paths below are the
    // folder with a bare name added, so the closing slash has to be part of what
    // ExecutableDirectory returns.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    EXPECT_EQ(directory, self.parent_path().string() + "/");
    EXPECT_EQ(SettingsFilePath(), directory + "Brontal.ini");
    EXPECT_EQ(CharaFilePath(), directory + "Quivenly.ini");
}

}  // namespace
}  // namespace brontal
