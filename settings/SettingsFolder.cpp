#include "settings/SettingsFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "clock/ClockError.h"
#include "settings/ExecutableDir.h"
#include "settings/PosixFile.h"

namespace brontal {
namespace {

constexpr char kConfigSubfolder[] = "brontal";

bool Absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && Absolute(home)) return home;
    if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr) {
        if (Absolute(user->pw_dir)) return user->pw_dir;
    }
    return "/";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p, each new folder mode 0700. False when a part cannot be made or
// is no folder. A part that is there already may still refuse mkdir with
// another error than EEXIST (a read-only or automounted file system).
bool MakeFolders(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && !IsFolder(part)) return false;
    }
    return true;
}

// Puts the contents at path unless a file is there already. The copy is
// written aside and linked into place whole, so a second clock starting at
// the same moment never reads half of it, and of two copies one wins. Like
// the folder, the copy is the user's alone.
void CopyIfAbsent(const std::string& contents, const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) throw WriteError(path);
    const bool written = WriteAll(fd.get(), contents) && ::fsync(fd.get()) == 0 && fd.close();
    const bool linked = written && (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(temporary.c_str());
    if (!linked) throw WriteError(path);
}

}  // namespace

std::string SettingsFolder::settingsPath() const { return folder + std::string(kSettingsFileName); }

std::string SettingsFolder::charaPath() const { return folder + std::string(kCharaFileName); }

bool FolderWritable(const std::string& folder) {
    // A new file needs both: write to add the name, search to reach it.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

SettingsFolder ChooseSettingsFolder(const SettingsFolderInputs& inputs) {
    if (FolderWritable(inputs.programFolder)) return {inputs.programFolder, true, {}};
    const std::string base = inputs.xdgConfigHome && Absolute(*inputs.xdgConfigHome)
                                 ? *inputs.xdgConfigHome
                                 : WithoutTrailingSlashes(inputs.home) + "/.config";
    return {WithoutTrailingSlashes(base) + "/" + kConfigSubfolder + "/", false,
            inputs.programFolder + std::string(kSettingsFileName)};
}

SettingsFolder ChooseSettingsFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    return ChooseSettingsFolder(
        {ExecutableDirectory(), xdg != nullptr ? std::optional<std::string>(xdg) : std::nullopt, HomeFolder()});
}

void PrepareSettingsFolder(const SettingsFolder& choice) {
    if (choice.besideProgram) return;
    const std::string folder = WithoutTrailingSlashes(choice.folder);
    if (!MakeFolders(folder)) throw WriteError(folder);
    const std::string settings = choice.settingsPath();
    if (::access(settings.c_str(), F_OK) == 0 || errno != ENOENT) return;
    if (const std::optional<std::string> start = ReadFile(choice.startingValues)) CopyIfAbsent(*start, settings);
}

}  // namespace brontal
