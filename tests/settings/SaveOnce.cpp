// Saves the clock's settings once to the file given and ends, or with
// --prepare makes a config folder ready with a copy of the starting values:
// the process whose system calls SaveSyscallsTest watches. Exit status 0
// when done.
#include <cstdio>
#include <exception>
#include <string_view>

#include "clock/ClockState.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFolder.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--prepare") {
        try {
            brontal::PrepareSettingsFolder({.folder = argv[3], .besideProgram = false, .startingValues = argv[2]});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fputs("usage: settings_save_once FILE | --prepare STARTING-VALUES FOLDER/\n", stderr);
        return 2;
    }
    brontal::ClockState state;
    state.Chara = 5;
    state.AlarmFile = "/sounds/alarm.wav";
    try {
        brontal::SaveSettings(argv[1], state, {30, 40}, 13);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
