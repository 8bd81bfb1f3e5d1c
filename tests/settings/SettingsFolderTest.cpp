// Where the two files lie: beside a program whose folder its user may write,
// else in the user's config folder, made on first use with the starting
// values from beside the program.
#include "settings/SettingsFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "Unprivileged.h"
#include "clock/ClockError.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using test::ReadWhole;
using test::WriteWhole;

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(SettingsFolderChoice, AWritableProgramFolderKeepsBothFilesBesideTheProgram) {
    test::TempDir program;
    const SettingsFolder choice = ChooseSettingsFolder({program.path() + "/", "/elsewhere/config", "/home/u"});
    EXPECT_TRUE(choice.besideProgram);
    EXPECT_EQ(choice.settingsPath(), program.path() + "/Brontal.ini");
    EXPECT_EQ(choice.charaPath(), program.path() + "/Quivenly.ini");
    EXPECT_EQ(choice.startingValues, "");
}

// A folder like a system-wide install's: the user may read it, not add to it.
// Root ignores the modes, so as root the choice is made by "nobody".
TEST(SettingsFolderChoice, AnUnwritableProgramFolderSendsBothFilesToTheConfigFolder) {
    test::TempDir root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const std::string program = root.file("lib") + "/";
    ASSERT_EQ(::mkdir(program.c_str(), 0555), 0);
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
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", "/x/cfg", "/home/u", "/x/cfg/brontal/"},
        {"XDG_CONFIG_HOME with a trailing slash", "/x/cfg/", "/home/u", "/x/cfg/brontal/"},
        {"XDG_CONFIG_HOME unset", std::nullopt, "/home/u", "/home/u/.config/brontal/"},
        {"XDG_CONFIG_HOME empty", "", "/home/u/", "/home/u/.config/brontal/"},
        {"XDG_CONFIG_HOME relative", "cfg", "/home/u", "/home/u/.config/brontal/"},
        {"XDG_CONFIG_HOME relative with a dot", "./cfg", "/home/u", "/home/u/.config/brontal/"},
        {"home is the root", std::nullopt, "/", "/.config/brontal/"},
    };
    const std::optional<std::string> result = test::RunUnprivileged([&] {
        std::string wrong;
        for (const Case& c : cases) {
            const SettingsFolder choice = ChooseSettingsFolder({program, c.xdgConfigHome, c.home});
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

TEST(SettingsFolderChoice, ThisProgramWithItsOwnFolderWritableStaysBesideIt) {
    // The test program's folder is the build tree, which its builder may write.
    const SettingsFolder choice = ChooseSettingsFolder();
    ASSERT_TRUE(FolderWritable(choice.folder));
    EXPECT_TRUE(choice.besideProgram);
}

class PrepareSettingsFolderTest : public testing::Test {
protected:
    SettingsFolder configFolder(const std::string& folder) { return {folder, false, program.file("Brontal.ini")}; }

    test::TempDir program;
    test::TempDir home;
};

TEST_F(PrepareSettingsFolderTest, BesideTheProgramNothingIsMade) {
    WriteWhole(program.file("Brontal.ini"), "[Brontal]\nChara=3\n");
    PrepareSettingsFolder({program.path() + "/", true, {}});
    EXPECT_EQ(program.names(), std::set<std::string>{"Brontal.ini"});
    EXPECT_EQ(ReadWhole(program.file("Brontal.ini")), "[Brontal]\nChara=3\n");
}

TEST_F(PrepareSettingsFolderTest, TheFolderIsMadeWithItsParentsForTheUserAlone) {
    const std::string folder = home.path() + "/.config/brontal/";
    PrepareSettingsFolder(configFolder(folder));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no starting values, no settings file";
    EXPECT_EQ(program.names(), std::set<std::string>{});

    PrepareSettingsFolder(configFolder(folder));  // a second start finds it made
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(PrepareSettingsFolderTest, TheStartingValuesAreCopiedTheFirstTimeOnly) {
    const std::string starting = "[Brontal]\r\nChara=5\r\nMine=kept\r\n";
    WriteWhole(program.file("Brontal.ini"), starting);
    const std::string folder = home.path() + "/cfg/brontal/";
    const SettingsFolder choice = configFolder(folder);
    PrepareSettingsFolder(choice);
    EXPECT_EQ(ReadWhole(choice.settingsPath()), starting);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"Brontal.ini"});

    // Once the folder has settings of its own they are the user's.
    WriteWhole(choice.settingsPath(), "[Brontal]\nChara=9\n");
    PrepareSettingsFolder(choice);
    EXPECT_EQ(ReadWhole(choice.settingsPath()), "[Brontal]\nChara=9\n");
    EXPECT_EQ(ReadWhole(program.file("Brontal.ini")), starting);
}

TEST_F(PrepareSettingsFolderTest, AStartingValuesPathThatIsNoFileIsPassedOver) {
    ASSERT_EQ(::mkdir(program.file("Brontal.ini").c_str(), 0755), 0);
    const SettingsFolder choice = configFolder(home.path() + "/brontal/");
    PrepareSettingsFolder(choice);
    EXPECT_FALSE(std::filesystem::exists(choice.settingsPath()));
}

TEST_F(PrepareSettingsFolderTest, AFolderThatCannotBeMadeIsNamedInTheError) {
    WriteWhole(home.file("config"), "a file where the folder should be");
    WriteWhole(program.file("Brontal.ini"), "[Brontal]\nChara=5\n");
    try {
        PrepareSettingsFolder(configFolder(home.file("config") + "/brontal/"));
        FAIL() << "no error";
    } catch (const WriteError& error) {
        EXPECT_EQ(std::string(error.what()), home.file("config") + "/brontal に書き込めません");
    }
    EXPECT_EQ(home.names(), std::set<std::string>{"config"});
}

TEST_F(PrepareSettingsFolderTest, AFolderInAnUnwritableParentIsNamedInTheError) {
    ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
    const std::string parent = home.file("ro");
    ASSERT_EQ(::mkdir(parent.c_str(), 0555), 0);
    if (!test::FolderRefusesNewFiles(parent)) {
        ASSERT_NE(::geteuid(), 0u) << "the unprivileged child could still write";
        GTEST_SKIP() << "file modes do not apply to this user";
    }
    const SettingsFolder choice = configFolder(parent + "/brontal/");
    const std::optional<std::string> result = test::RunUnprivileged([&] {
        PrepareSettingsFolder(choice);
        return std::string("made");
    });
    ASSERT_TRUE(result.has_value()) << "could not drop to an unprivileged user";
    EXPECT_EQ(*result, "exception: " + parent + "/brontal に書き込めません");
}

}  // namespace
}  // namespace brontal
