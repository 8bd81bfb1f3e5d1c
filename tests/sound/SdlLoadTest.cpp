// The player in a program that does not link SDL, as the clock does not:
// nothing of SDL is mapped before the first open, a missing library or
// function fails that open with the loader's reason and costs nothing else,
// and once the library is found the sound plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "clock/ClockError.h"
#include "sound/SdlLibrary.h"
#include "sound/SdlPlayer.h"

namespace brontal {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

bool sdlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libSDL2") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool hasSound(const std::string& path) {
    for (const std::uint8_t byte : test::readFile(path)) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

// One sequence, since the library once loaded stays loaded for the process.
TEST(SdlLoadTest, LoadsAtTheFirstOpenAndOutlivesAMissingLibrary) {
    test::TempDir dir;
    const std::string output = dir.file("out.raw");
    test::EnvVar driver{"SDL_AUDIODRIVER", "disk"};
    test::EnvVar outputFile{"SDL_DISKAUDIOFILE", output};
    test::EnvVar delay{"SDL_DISKAUDIODELAY", "2"};
    const std::string chime = dir.file("chime.wav");
    test::writeFile(chime, test::pcm16Wave(4410, 2, 44100));

    test::FakeOneShotTimer timer;
    SdlPlayer player(timer);
    player.setFileName(chime);
    ASSERT_FALSE(sdlMapped()) << "SDL is mapped before any open";

    struct Case {
        const char* name;
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"no such library", "libSDL2-missing.so.0", "libSDL2-missing.so.0: cannot open shared object file"},
        {"a library without SDL's functions", "libc.so.6", "undefined symbol: SDL_GetError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSdlLibraryFile(c.file);
        EXPECT_THAT([&] { player.open(); }, ThrowsMessage<AudioDeviceError>(AllOf(
                                                StartsWith("Cannot load the SDL2 library: "), HasSubstr(c.reason))));
        EXPECT_FALSE(SdlLoaded());
        EXPECT_FALSE(sdlMapped());
        EXPECT_FALSE(player.holdsDevice());
        player.play();  // nothing is open: no second try at loading SDL
        EXPECT_FALSE(SdlLoaded());
        EXPECT_FALSE(player.holdsDevice());
        player.close();
    }

    SetSdlLibraryFile(kSdlLibraryFile);
    player.open();
    player.play();
    EXPECT_TRUE(SdlLoaded());
    EXPECT_TRUE(sdlMapped());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!hasSound(output) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(hasSound(output));
    while (player.holdsDevice() && timer.runWhenDue(deadline)) {}
    EXPECT_FALSE(player.holdsDevice());
}

}  // namespace
}  // namespace brontal
