// The character-number file and where both files lie.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "clock/ClockError.h"
#include "settings/ExecutableDir.h"
#include "settings/QuivenlyFile.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

using test::ReadWhole;
using test::WriteWhole;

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

TEST(ExecutableDirectory, IsTheFolderOfThisProgram) {
    const std::string directory = ExecutableDirectory();
    ASSERT_TRUE(directory.ends_with('/'));
    ASSERT_TRUE(directory.starts_with('/'));
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    EXPECT_EQ(directory, self.parent_path().string() + "/");
    EXPECT_EQ(SettingsFilePath(), directory + "Brontal.ini");
    EXPECT_EQ(CharaFilePath(), directory + "Quivenly.ini");
}

}  // namespace
}  // namespace brontal
