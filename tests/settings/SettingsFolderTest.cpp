// Where the two files lie: beside a program whose folder its user may write,
// else in the user's config folder, made on first use with the starting
// values from beside the program.
#include "settings/SettingsFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Unprivileged.h"
#include "clock/ClockError.h"
#include "settings/ExecutableDir.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using test::ReadWhole;
using test::WriteWhole;

// Checks where the settings files are placed and how that place is made ready.
// ChooseSettingsFolder first turns the program's folder, the config variable and the home path
// into a SettingsFolder; PrepareSettingsFolder then acts on that choice, making the folder,
// copying starting values and clearing leftovers. Real folders with set owners and modes drive
// both halves. Since root passes mode checks, permission cases run in an unprivileged child that
// returns its findings as text, and they are skipped where modes or owners cannot be put to the
// test.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(SettingsFolderChoice, AWritableProgramFolderKeepsBothFilesBesideTheProgram) {
    test::TempDir program;
    // The slash is added because file names are appended to the folder string as it stands. A
    // valid config path is given too, to show that it is not preferred.
    const SettingsFolder choice = ChooseSettingsFolder({program.path() + "/", "/elsewhere/config", "/home/u"});
    EXPECT_TRUE(choice.besideProgram);
    EXPECT_EQ(choice.settingsPath(), program.path() + "/Brontal.ini");
    EXPECT_EQ(choice.charaPath(), program.path() + "/Quivenly.ini");
    // Empty, since the settings are used where they lie and nothing has to be copied.
    EXPECT_EQ(choice.startingValues, "");
}

// A folder like a system-wide install's: the user may read it, not add to it.
// Root ignores the modes, so as root the choice is made by "nobody".
TEST(SettingsFolderChoice, AnUnwritableProgramFolderSendsBothFilesToTheConfigFolder) {
    test::TempDir root;
    // The child runs as another user when the test is root, and needs search permission here to
    // reach the folder below.
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const std::string program = root.file("lib") + "/";
    // Read and search without write, which the umask cannot widen.
    ASSERT_EQ(::mkdir(program.c_str(), 0555), 0);
    // A probe before the real check. If new files are still accepted here, the modes have no force
    // for this user; for root that is a failure, because its child should have lost the privilege.
    if (!test::FolderRefusesNewFiles(program)) {
        ASSERT_NE(::geteuid(), 0u) << "the unprivileged child could still write";
        GTEST_SKIP() << "file modes do not apply to this user";
    }
    struct Case {
        const char* what;
        std::optional<std::string> xdgConfigHome;
        std::string home;
        std::string folder;
    };
    // An absolute config path is used, with one slash whether or not it ends in one. An unset,
    // empty or relative one falls back to .config under the home, and a home of "/" must not give
    // a double slash.
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", "/x/cfg", "/home/u", "/x/cfg/brontal/"},
        {"XDG_CONFIG_HOME with a trailing slash", "/x/cfg/", "/home/u", "/x/cfg/brontal/"},
        {"XDG_CONFIG_HOME unset", std::nullopt, "/home/u", "/home/u/.config/brontal/"},
        {"XDG_CONFIG_HOME empty", "", "/home/u/", "/home/u/.config/brontal/"},
        {"XDG_CONFIG_HOME relative", "cfg", "/home/u", "/home/u/.config/brontal/"},
        {"XDG_CONFIG_HOME relative with a dot", "./cfg", "/home/u", "/home/u/.config/brontal/"},
        {"home is the root", std::nullopt, "/", "/.config/brontal/"},
    };
    // The child walks the whole table and collects the mismatches in a string, since an EXPECT
    // failing in a child process would not reach the parent's result.
    const std::optional<std::string> result = test::RunUnprivileged([&] {
        std::string wrong;
        for (const Case& c : cases) {
            const SettingsFolder choice = ChooseSettingsFolder({program, c.xdgConfigHome, c.home});
            // The path for the starting values is set even though no such file exists here:
            // choosing does not look for it.
            if (choice.besideProgram || choice.folder != c.folder ||
                choice.settingsPath() != c.folder + "Brontal.ini" || choice.charaPath() != c.folder + "Quivenly.ini" ||
                choice.startingValues != program + "Brontal.ini") {
                wrong += std::string(c.what) + ": " + choice.folder + "\n";
            }
        }
        return wrong;
    });
    ASSERT_TRUE(result.has_value()) << "could not drop to an unprivileged user";
    EXPECT_EQ(*result, "");
}

// The program's folder holds the files only when it is the user's own. As
// root the rows run as "nobody", with root as the other user.
TEST(SettingsFolderChoice, OnlyTheUsersOwnProgramFolderHoldsTheFiles) {
    // Other stands for root when the test runs as root. Without root such a folder cannot be made
    // and its row is passed over.
    enum class Owner { User, Other };
    struct Case {
        const char* what;
        Owner owner;
        mode_t mode;
        bool beside;
    };
    // Ownership alone is not enough: write permission for the group (0775) or for others (0757)
    // rules the folder out, and so does a missing write or search right of the owner (0555, 0600).
    const Case cases[] = {
        {"the user's own folder", Owner::User, 0755, true},
        {"the user's own private folder", Owner::User, 0700, true},
        {"a folder all may write, as /tmp", Owner::Other, 01777, false},
        {"the user's folder that all may write", Owner::User, 01777, false},
        {"the user's folder that the group may write", Owner::User, 0775, false},
        {"the user's folder that others may write", Owner::User, 0757, false},
        {"the user's folder, writable but not searchable", Owner::User, 0600, false},
        {"the user's folder, searchable but not writable", Owner::User, 0555, false},
    };
    const bool asRoot = ::geteuid() == 0;
    // As root the rows belong to 65534, the user the child drops to. Otherwise the child keeps the
    // current user.
    const uid_t user = asRoot ? 65534 : ::geteuid();
    test::TempDir root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    std::vector<std::string> folders;
    for (const Case& c : cases) {
        const std::string folder = root.file(std::to_string(folders.size()));
        // Made private first and given its real mode by chmod below, because the umask would cut
        // bits from a mode passed to mkdir: 0775 under 022 would turn into 0755.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        if (c.owner == Owner::Other && !asRoot) {
            // The empty entry keeps folders and cases at the same index, which the loop in the
            // child relies on. It also keeps the next folder's name unique.
            folders.emplace_back();  // only root may give a folder to another user
            continue;
        }
        // A group of -1 leaves the group unchanged, so an ordinary user may make this call on a
        // folder of their own.
        ASSERT_EQ(::chown(folder.c_str(), c.owner == Owner::User ? user : 0, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        folders.push_back(folder + "/");
    }
    const std::optional<std::string> result = test::RunUnprivileged([&] {
        std::string wrong;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            if (folders[i].empty()) continue;
            const SettingsFolder choice = ChooseSettingsFolder({folders[i], std::nullopt, "/home/u"});
            const bool kept = choice.besideProgram && choice.folder == folders[i];
            // Two ways to be wrong: the folder was kept or refused against the row, or it was
            // refused but the files were not sent to the config folder under the home.
            if (kept != cases[i].beside || (!kept && choice.folder != "/home/u/.config/brontal/")) {
                wrong += std::string(cases[i].what) + ": " + choice.folder + "\n";
            }
        }
        return wrong;
    });
    ASSERT_TRUE(result.has_value()) << "could not drop to an unprivileged user";
    EXPECT_EQ(*result, "");
}

// Root may write every folder, so only the owner keeps it out of a user's.
TEST(SettingsFolderChoice, RootKeepsNoFilesInAnotherUsersFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may write another user's folder";
    test::TempDir folder;
    // The mode stays 0755 through both checks and just the owner changes, so the two different
    // answers can come from nothing else.
    ASSERT_EQ(::chown(folder.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    EXPECT_FALSE(ChooseSettingsFolder({folder.path() + "/", std::nullopt, "/root"}).besideProgram);
    ASSERT_EQ(::chown(folder.path().c_str(), 0, 0), 0);
    EXPECT_TRUE(ChooseSettingsFolder({folder.path() + "/", std::nullopt, "/root"}).besideProgram);
}

TEST(SettingsFolderChoice, AProgramFolderNotKnownSendsBothFilesToTheConfigFolder) {
    const SettingsFolder choice = ChooseSettingsFolder({"", std::nullopt, "/home/u"});
    EXPECT_FALSE(choice.besideProgram);
    EXPECT_EQ(choice.folder, "/home/u/.config/brontal/");
    // Without a known program folder there is no place to take starting values from.
    EXPECT_EQ(choice.startingValues, "");
}

TEST(SettingsFolderChoice, ThisProgramStaysBesideItsFolderWhenItIsTheBuildersOwn) {
    // The test program's folder is the build tree, its builder's own unless
    // a umask of 002 let the group write it.
    const std::string folder = ExecutableDirectory();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // 022 covers the write bits of group and others: 0755 & 022 is 0, while 0775 & 022 is 020 and
    // makes the folder no longer the user's own.
    const bool own = info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
    // Rules out a plain lack of write permission, so that owner and mode alone explain the choice
    // below.
    ASSERT_TRUE(FolderWritable(folder));
    const SettingsFolder choice = ChooseSettingsFolder();
    EXPECT_EQ(choice.besideProgram, own);
    // Checks both directions: the folder is the program's when it is the user's own, and a
    // different one when it is not.
    EXPECT_EQ(choice.folder == folder, own);
}

class PrepareSettingsFolderTest : public testing::Test {
protected:
    // Builds the choice by hand, so these tests do not depend on ChooseSettingsFolder. The folder
    // must end in a slash, and the starting values point into program whether or not a test puts a
    // file there.
    SettingsFolder configFolder(const std::string& folder) { return {folder, false, program.file("Brontal.ini")}; }

    // Two separate folders, so that a test can tell what was made for the user from what was
    // touched beside the program.
    test::TempDir program;
    test::TempDir home;
};

TEST_F(PrepareSettingsFolderTest, BesideTheProgramNothingIsMade) {
    WriteWhole(program.file("Brontal.ini"), "[Brontal]\nChara=3\n");
    // The flag true is what stops the work here; the starting values are left empty, as in a real
    // choice of this kind.
    PrepareSettingsFolder({program.path() + "/", true, {}});
    EXPECT_EQ(program.names(), std::set<std::string>{"Brontal.ini"});
    EXPECT_EQ(ReadWhole(program.file("Brontal.ini")), "[Brontal]\nChara=3\n");
}

TEST_F(PrepareSettingsFolderTest, TheFolderIsMadeWithItsParentsForTheUserAlone) {
    // Neither .config nor brontal exists yet, so two levels have to be made.
    const std::string folder = home.path() + "/.config/brontal/";
    PrepareSettingsFolder(configFolder(folder));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits and leaves the permissions: read, write and search for the
    // owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no starting values, no settings file";
    EXPECT_EQ(program.names(), std::set<std::string>{});

    PrepareSettingsFolder(configFolder(folder));  // a second start finds it made
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(PrepareSettingsFolderTest, TheStartingValuesAreCopiedTheFirstTimeOnly) {
    // The CRLF endings and the unknown key would be lost if the values were parsed and saved
    // again, so equality shows a byte-for-byte copy.
    const std::string starting = "[Brontal]\r\nChara=5\r\nMine=kept\r\n";
    WriteWhole(program.file("Brontal.ini"), starting);
    const std::string folder = home.path() + "/cfg/brontal/";
    const SettingsFolder choice = configFolder(folder);
    PrepareSettingsFolder(choice);
    EXPECT_EQ(ReadWhole(choice.settingsPath()), starting);
    // Also shows that the copy left no temporary file behind.
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"Brontal.ini"});

    // Once the folder has settings of its own they are the user's.
    WriteWhole(choice.settingsPath(), "[Brontal]\nChara=9\n");
    // The starting file is still there with Chara=5, so a copy that did not look for existing
    // settings would undo the user's Chara=9.
    PrepareSettingsFolder(choice);
    EXPECT_EQ(ReadWhole(choice.settingsPath()), "[Brontal]\nChara=9\n");
    EXPECT_EQ(ReadWhole(program.file("Brontal.ini")), starting);
}

// In a folder that others may write, only the user's or root's file gives
// the starting values. As root the copies are made by "nobody".
TEST_F(PrepareSettingsFolderTest, OnlyATrustedFileGivesTheStartingValues) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give files to other users";
    // kUser is who the child runs as. The other two ids are neither that user nor root and need no
    // account, since chown takes plain numbers.
    constexpr uid_t kUser = 65534, kRoot = 0, kFolderOwner = 4242, kThird = 4343;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t fileOwner;
        bool link;
        bool copied;
    };
    // The file's owner counts only where group or others may write: a third user's file is copied
    // at 0755 but not at 0775 or 01777. The folder's owner gets no exception in a shared folder.
    // The two link rows share one target, so their different outcomes come from the owner of the
    // link itself.
    const Case cases[] = {
        {"the owner's file where only the owner writes", 0755, kFolderOwner, false, true},
        {"a third user's file where only the owner writes", 0755, kThird, false, true},
        {"the user's file in a shared folder", 01777, kUser, false, true},
        {"root's file in a shared folder", 01777, kRoot, false, true},
        {"the user's link in a shared folder", 01777, kUser, true, true},
        {"the folder owner's file in a shared folder", 01777, kFolderOwner, false, false},
        {"a third user's file in a shared folder", 01777, kThird, false, false},
        {"a third user's link in a shared folder", 01777, kThird, true, false},
        {"a third user's file in a group's folder", 0775, kThird, false, false},
    };
    const std::string starting = "[Brontal]\nChara=5\n";
    WriteWhole(home.file("values.ini"), starting);
    // Lets the child reach both the link's target and the configs folder below.
    ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(home.file("values.ini").c_str(), 0644), 0);
    const std::string configs = home.file("configs");
    ASSERT_EQ(::mkdir(configs.c_str(), 0700), 0);
    // The child creates the config folders itself, so their parent has to belong to it.
    ASSERT_EQ(::chown(configs.c_str(), kUser, kUser), 0);
    ASSERT_EQ(::chown(program.path().c_str(), kFolderOwner, kFolderOwner), 0);
    std::string wrong;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        ASSERT_EQ(::chmod(program.path().c_str(), c.folderMode), 0);
        const std::string file = program.file("Brontal.ini");
        ::unlink(file.c_str());
        if (c.link) {
            ASSERT_EQ(::symlink(home.file("values.ini").c_str(), file.c_str()), 0);
        } else {
            WriteWhole(file, starting);
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        }
        // Works on the link itself where chown would follow it and change values.ini, the target
        // that both link rows share. Done last, after the file has been written and its mode set.
        ASSERT_EQ(::lchown(file.c_str(), c.fileOwner, c.fileOwner), 0);
        // A new config folder for each row. In a shared one the first copied file would count as
        // the user's settings and stop later copies.
        const SettingsFolder choice = configFolder(configs + "/" + std::to_string(n) + "/brontal/");
        const std::optional<std::string> result = test::RunUnprivileged([&] {
            PrepareSettingsFolder(choice);
            return ReadWhole(choice.settingsPath());
        });
        ASSERT_TRUE(result.has_value()) << "could not drop to an unprivileged user";
        // A copied row must give the exact starting text, the others an empty one. Mismatches are
        // gathered so that one wrong row does not hide the rest.
        if (*result != (c.copied ? starting : "")) wrong += std::string(c.what) + ": \"" + *result + "\"\n";
    }
    EXPECT_EQ(wrong, "");
}

// What a copy of the starting values cut short left: removed once it has not
// changed for ten minutes, and only when it holds no more than those values.
TEST_F(PrepareSettingsFolderTest, StaleLeftoversOfACopyAreRemoved) {
    const std::string starting = "[Brontal]\nChara=5\nTop=1\n";
    WriteWhole(program.file("Brontal.ini"), starting);
    const std::string folder = home.path() + "/brontal/";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    WriteWhole(folder + "Brontal.ini", "[Brontal]\nChara=9\n");  // a start after the first
    struct Case {
        const char* name;
        std::string contents;
        std::time_t age;
        bool removed;
    };
    const Case cases[] = {
        {"Brontal.ini.a1B2c3", starting.substr(0, 12), std::time_t{2} * 3600, true},
        {"Brontal.ini.Zz0000", "", std::time_t{2} * 3600, true},
        {"Brontal.ini.QQQQQQ", starting, std::time_t{11} * 60, true},
        {"Brontal.ini.d4E5f6", starting.substr(0, 12), 0, false},
        {"Brontal.ini.g7H8i9", starting, std::time_t{9} * 60, false},
        {"Brontal.ini.backup", "[Brontal]\nChara=7\n", std::time_t{2} * 3600, false},
        {"Brontal.ini.old", "", std::time_t{2} * 3600, false},
        {"Brontal.ini.a-b_c.", "", std::time_t{2} * 3600, false},
    };
    std::set<std::string> kept{"Brontal.ini"};
    for (const Case& c : cases) {
        WriteWhole(folder + c.name, c.contents);
        test::SetAge(folder + c.name, c.age);
        if (!c.removed) kept.insert(c.name);
    }
    PrepareSettingsFolder(configFolder(folder));
    EXPECT_EQ(NamesIn(folder), kept);
    EXPECT_EQ(ReadWhole(folder + "Brontal.ini"), "[Brontal]\nChara=9\n");
}

TEST_F(PrepareSettingsFolderTest, AStartingValuesPathThatIsNoFileIsPassedOver) {
    // A folder in place of the file: the path exists but has no contents to copy. This must
    // neither throw nor leave an empty settings file.
    ASSERT_EQ(::mkdir(program.file("Brontal.ini").c_str(), 0755), 0);
    const SettingsFolder choice = configFolder(home.path() + "/brontal/");
    PrepareSettingsFolder(choice);
    EXPECT_FALSE(std::filesystem::exists(choice.settingsPath()));
}

TEST_F(PrepareSettingsFolderTest, AFolderThatCannotBeMadeIsNamedInTheError) {
    // A plain file where a parent folder is needed makes the creation fail for root too, so this
    // test needs no unprivileged child.
    WriteWhole(home.file("config"), "a file where the folder should be");
    WriteWhole(program.file("Brontal.ini"), "[Brontal]\nChara=5\n");
    try {
        PrepareSettingsFolder(configFolder(home.file("config") + "/brontal/"));
        FAIL() << "no error";
    } catch (const WriteError& error) {
        // The message names the settings folder that was wanted, without its closing slash, and
        // not the parent that stood in the way.
        EXPECT_EQ(std::string(error.what()), home.file("config") + "/brontal に書き込めません");
    }
    EXPECT_EQ(home.names(), std::set<std::string>{"config"});
}

TEST_F(PrepareSettingsFolderTest, AFolderInAnUnwritableParentIsNamedInTheError) {
    // Opens the way down for the child; the refusal must come from the parent's mode 0555 and not
    // from here.
    ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
    const std::string parent = home.file("ro");
    ASSERT_EQ(::mkdir(parent.c_str(), 0555), 0);
    if (!test::FolderRefusesNewFiles(parent)) {
        ASSERT_NE(::geteuid(), 0u) << "the unprivileged child could still write";
        GTEST_SKIP() << "file modes do not apply to this user";
    }
    const SettingsFolder choice = configFolder(parent + "/brontal/");
    // The error is thrown in the child and crosses over as text, hence the prefix in the
    // comparison below. "made" would mean that the folder was created after all.
    const std::optional<std::string> result = test::RunUnprivileged([&] {
        PrepareSettingsFolder(choice);
        return std::string("made");
    });
    ASSERT_TRUE(result.has_value()) << "could not drop to an unprivileged user";
    EXPECT_EQ(*result, "exception: " + parent + "/brontal に書き込めません");
}

}  // namespace
}  // namespace brontal
