// The engine with the real character-number file in a temporary folder.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "settings/IniFile.h"
#include "settings/QuivenlyFile.h"
#include "tests/support/Fakes.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

struct FileRig {
    test::TempDir dir;
    test::EngineRig fakes;
    QuivenlyFile quivenly;
    ClockEngine engine;

    explicit FileRig(const std::string& path)
        : quivenly(path),
          engine(fakes.state, {fakes.clock, fakes.place, fakes.player, fakes.notices, fakes.ringing, fakes.doNotDisturb, fakes.ticks, fakes.files,
                               quivenly, fakes.random, fakes.formats, fakes.surfaces}) {}
    FileRig() : FileRig("") {}

    void tickAt(int h, int m, int s) {
        fakes.clock.set(h, m, s);
        engine.Tick();
    }
};

std::string No(const std::string& path) { return IniFile(path).ReadString("Quivenly", "No", "missing"); }

TEST(EngineFiles, EveryDrawnSecondRewritesTheCharacterNumber) {
    test::TempDir dir;
    const std::string path = dir.file("Quivenly.ini");
    FileRig rig(path);
    rig.fakes.state.Chara = 2;
    rig.fakes.state.RandomChara = 1;
    rig.fakes.random.script = {2, 11};
    rig.tickAt(9, 59, 58);
    EXPECT_EQ(No(path), "2");
    test::WriteWhole(path, "; kept\n[Quivenly]\nNo=99\n[Other]\nx=1\n");
    rig.tickAt(9, 59, 59);
    EXPECT_EQ(test::ReadWhole(path), "; kept\n[Quivenly]\nNo=2\n[Other]\nx=1\n") << "rewritten in place";
    // A companion that saves the file whole puts a new one in its place.
    test::WriteWhole(path + ".new", "[Quivenly]\nNo=99\nSeen=1\n");
    ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    rig.tickAt(10, 0, 0);
    EXPECT_EQ(test::ReadWhole(path), "[Quivenly]\nNo=11\nSeen=1\n") << "the new character of the hour is published";
    ASSERT_EQ(::unlink(path.c_str()), 0);
    rig.tickAt(10, 0, 1);
    EXPECT_EQ(test::ReadWhole(path), "[Quivenly]\nNo=11\n") << "a removed file comes back";
    EXPECT_EQ(rig.fakes.ticks.ticked(), std::vector<MenuItem>{MenuItem::Hestrel});
}

TEST(EngineFiles, UnwritableFileShowsOneErrorAndTheClockGoesOn) {
    test::TempDir dir;
    const std::string path = dir.file("missing-folder/Quivenly.ini");
    FileRig rig(path);
    rig.fakes.clock.set(9, 0, 1);
    try {
        rig.engine.Tick();
        ADD_FAILURE() << "expected the write error";
    } catch (const WriteError& e) {
        EXPECT_EQ(std::string(e.what()), path + " に書き込めません");
    }
    for (int s = 2; s < 10; ++s) EXPECT_NO_THROW(rig.tickAt(9, 0, s));
    EXPECT_EQ(rig.fakes.frames(), 9);
}

}  // namespace
}  // namespace brontal
