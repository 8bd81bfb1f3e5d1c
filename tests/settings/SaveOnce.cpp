// Saves the clock's settings once to the file given and ends: the process
// whose system calls SaveSyscallsTest watches. Exit status 0 when saved.
#include <cstdio>
#include <exception>

#include "clock/ClockState.h"
#include "settings/SettingsFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: settings_save_once FILE\n", stderr);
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
