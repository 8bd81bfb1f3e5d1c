#pragma once
// Where the clock keeps its two files, "Brontal.ini" and "Quivenly.ini",
// decided once at start for both, so that a companion program finds the
// character number in one place.
//
// They lie beside the executable whenever its user can write that folder (a
// build tree, a per-user install, a folder copied from another machine).
// When the user cannot (a system-wide install), they lie in
// $XDG_CONFIG_HOME/brontal/, or ~/.config/brontal/ when that variable is
// unset, empty or not an absolute path. There, a "Brontal.ini" beside the
// executable gives the starting values the first time, and is never written.
#include <optional>
#include <string>

namespace brontal {

// What the choice depends on. The program takes it from the system; tests
// give their own.
struct SettingsFolderInputs {
    std::string programFolder;                 // the executable's folder, ending with "/"
    std::optional<std::string> xdgConfigHome;  // XDG_CONFIG_HOME, when set
    std::string home;                          // the user's home folder
};

struct SettingsFolder {
    std::string folder;          // ending with "/"
    bool besideProgram = false;  // the executable's own folder
    // The settings file beside the executable that gives the starting values
    // of a config folder without a settings file of its own; empty when the
    // files lie beside the executable.
    std::string startingValues;

    std::string settingsPath() const;
    std::string charaPath() const;
};

// Whether this process may create files in the folder.
bool FolderWritable(const std::string& folder);

// The choice for the given inputs; looks at the program's folder only to see
// whether it may be written. Creates nothing.
SettingsFolder ChooseSettingsFolder(const SettingsFolderInputs& inputs);

// The choice for the running program, its user and its environment (HOME,
// else the user's entry in the password database). Creates nothing.
SettingsFolder ChooseSettingsFolder();

// Makes the folder ready before the first file is written there. A config
// folder is created with its missing parents, readable by the user alone, and
// receives a copy of the starting values when it holds no settings file yet;
// a starting file that cannot be read is passed over, as a missing one.
// Throws WriteError naming the folder when it cannot be created, or naming
// the settings file when the copy cannot be written. Beside the executable
// there is nothing to do.
void PrepareSettingsFolder(const SettingsFolder& choice);

}  // namespace brontal
