#pragma once
// Where the clock keeps its two files, "Brontal.ini" and "Quivenly.ini",
// decided once at start for both, so that a companion program finds the
// character number in one place.
//
// They lie beside the executable whenever that folder is its user's own (a
// build tree, a per-user install, a folder copied from another machine):
// owned by the user, writable by no one else, and one the user may add files
// to. Otherwise (a system-wide install, a folder that others may write too,
// such as /tmp, or a program whose folder the system does not tell) they lie
// in $XDG_CONFIG_HOME/brontal/, or ~/.config/brontal/ when that variable is
// unset, empty or not an absolute path. There, a "Brontal.ini" beside the
// executable gives the starting values the first time, and is never written;
// in a folder that others may write, only one of the user's own or of root's
// does, so that no other user seeds the user's settings.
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

// Whether the folder is this user's own: owned by the user, not writable by
// group or others, and one the user may create files in.
bool OwnFolder(const std::string& folder);

// The choice for the given inputs; looks at the program's folder only to see
// whether it is the user's own. An empty program folder stands for one the
// system did not tell. Creates nothing.
SettingsFolder ChooseSettingsFolder(const SettingsFolderInputs& inputs);

// The choice for the running program, its user and its environment (HOME,
// else the user's entry in the password database). Creates nothing. When the
// system does not tell the program's folder (a path longer than the system
// can give), it says so in a line on standard error and takes the config
// folder, without starting values.
SettingsFolder ChooseSettingsFolder();

// Makes a config folder with its missing parents, each new one readable by
// the user alone, and nothing more; false when it cannot be made. Beside the
// executable there is nothing to make.
bool MakeSettingsFolder(const SettingsFolder& choice);

// Makes the folder ready before the first file is written there. A config
// folder is created with its missing parents, readable by the user alone, and
// receives a copy of the starting values when it holds no settings file yet;
// a starting file that cannot be read, or that another user put in a folder
// others may write, is passed over, as a missing one. Leftovers of an earlier
// copy that was cut short ("Brontal.ini.XXXXXX") are removed first once they
// have not changed for kStaleAfter, when they hold no more than the starting
// values.
// Throws WriteError naming the folder when it cannot be created, or naming
// the settings file when the copy cannot be written. Beside the executable
// there is nothing to do.
void PrepareSettingsFolder(const SettingsFolder& choice);

}  // namespace brontal
