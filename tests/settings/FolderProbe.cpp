// Prints the settings folder that the running program would choose, and
// whether it is the program's own: "<folder> beside" or "<folder> config".
// Tests copy it to places the real program may be started from.
#include <cstdio>

#include "settings/SettingsFolder.h"

int main() {
    const brontal::SettingsFolder choice = brontal::ChooseSettingsFolder();
    std::printf("%s %s\n", choice.folder.c_str(), choice.besideProgram ? "beside" : "config");
    return 0;
}
