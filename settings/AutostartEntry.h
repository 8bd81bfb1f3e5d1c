#pragma once
// The clock's entry in the desktop's autostart folder, which starts it at
// login: $XDG_CONFIG_HOME/autostart/brontal.desktop, ~/.config/autostart/
// when XDG_CONFIG_HOME is unset, empty or not an absolute path. The entry
// starts this same program by its real path, so that the one-clock rule
// then applies to it as to any other start.
#include <optional>
#include <string>

namespace brontal {

// Where the entry lies, for the given XDG_CONFIG_HOME and home folder.
std::string AutostartPath(const std::optional<std::string>& xdgConfigHome, const std::string& home);
// The same for this process's environment (HOME, else the password database).
std::string AutostartPath();

// Whether an entry (a file, or a link to one) is there.
bool AutostartExists(const std::string& path);

// The entry's text for a program at that absolute path: its Exec line
// quoted as desktop entries quote arguments, so that a path with spaces,
// quotes or dollar signs starts that one program.
std::string AutostartEntryText(const std::string& programPath);

// Writes the entry in one atomic replace, making its folder when missing,
// or removes it. Both throw WriteError naming the entry when they cannot.
void WriteAutostart(const std::string& path, const std::string& programPath);
void RemoveAutostart(const std::string& path);

}  // namespace brontal
