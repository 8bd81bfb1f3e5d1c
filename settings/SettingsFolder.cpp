#include "clock/ProgramLine.h"
#include "settings/SettingsFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>

#include "clock/ClockError.h"
#include "settings/ExecutableDir.h"
#include "settings/PosixFile.h"
#include "settings/ReplaceFile.h"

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

// Whether the starting values may come from the file at path. A folder that
// only its owner may write holds only what that owner (an administrator, the
// user who shares the program) put there. In one that others may write too,
// anyone may have put a file or link there, so only one of the user's own or
// of root's counts: a file that another user planted would otherwise give the
// user's settings their values, or copy a file of the user's into them.
bool MayGiveStartingValues(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    struct stat file {};
    struct stat folder {};
    if (::lstat(path.c_str(), &file) != 0 || ::stat(path.substr(0, slash + 1).c_str(), &folder) != 0) return false;
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || file.st_uid == ::geteuid() || file.st_uid == 0;
}

// The name of a copy's temporary, "Brontal.ini.XXXXXX" as mkstemp fills it in.
bool IsCopyTemporary(std::string_view name, std::string_view settingsName) {
    if (name.size() != settingsName.size() + 7 || !name.starts_with(settingsName) || name[settingsName.size()] != '.') {
        return false;
    }
    for (char c : name.substr(settingsName.size() + 1)) {
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z')) return false;
    }
    return true;
}

// Removes the temporaries that a copy cut short left in the folder, judged as
// those of a rewrite are (see RemoveStaleTemporaries), by age alone since
// their names carry no process. A name of that form may also be a file of the
// user's ("Brontal.ini.backup"), so only one that holds no more than the
// starting values goes: nothing is lost with it.
void RemoveStaleCopies(const std::string& folder, const std::string& startingValues) {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) return;
    std::optional<std::optional<std::string>> start;  // read at the first leftover, if any
    while (const dirent* entry = ::readdir(listing.get())) {
        if (!IsCopyTemporary(entry->d_name, kSettingsFileName)) continue;
        const std::string name = folder + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !UnchangedForLong(info)) continue;
        if (!start) start = MayGiveStartingValues(startingValues) ? ReadFile(startingValues) : std::nullopt;
        const std::optional<std::string> contents = ReadFile(name);
        if (*start && contents && (*start)->starts_with(*contents)) ::unlink(name.c_str());
    }
}

}  // namespace

std::string SettingsFolder::settingsPath() const { return folder + std::string(kSettingsFileName); }

std::string SettingsFolder::charaPath() const { return folder + std::string(kCharaFileName); }

bool FolderWritable(const std::string& folder) {
    // A new file needs both: write to add the name, search to reach it.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool OwnFolder(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && FolderWritable(folder);
}

SettingsFolder ChooseSettingsFolder(const SettingsFolderInputs& inputs) {
    if (!inputs.programFolder.empty() && OwnFolder(inputs.programFolder)) return {inputs.programFolder, true, {}};
    const std::string base = inputs.xdgConfigHome && Absolute(*inputs.xdgConfigHome)
                                 ? *inputs.xdgConfigHome
                                 : WithoutTrailingSlashes(inputs.home) + "/.config";
    return {WithoutTrailingSlashes(base) + "/" + kConfigSubfolder + "/", false,
            inputs.programFolder.empty() ? std::string() : inputs.programFolder + std::string(kSettingsFileName)};
}

SettingsFolder ChooseSettingsFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    SettingsFolderInputs inputs{{}, xdg != nullptr ? std::optional<std::string>(xdg) : std::nullopt, HomeFolder()};
    std::string unknown;
    try {
        inputs.programFolder = ExecutableDirectory();
    } catch (const std::system_error& error) {
        unknown = error.what();
    }
    SettingsFolder choice = ChooseSettingsFolder(inputs);
    if (!unknown.empty()) {
        // Said once, where whoever started the clock looks; the clock runs on.
        WriteProgramLine("無法得知程式所在的資料夾（" + unknown + "），設定檔放在 " + choice.folder);
    }
    return choice;
}

bool MakeSettingsFolder(const SettingsFolder& choice) {
    return choice.besideProgram || MakeFolders(WithoutTrailingSlashes(choice.folder));
}

void PrepareSettingsFolder(const SettingsFolder& choice) {
    if (choice.besideProgram) return;
    const std::string folder = WithoutTrailingSlashes(choice.folder);
    if (!MakeFolders(folder)) throw WriteError(folder);
    RemoveStaleCopies(folder, choice.startingValues);
    const std::string settings = choice.settingsPath();
    if (::access(settings.c_str(), F_OK) == 0 || errno != ENOENT) return;
    if (!MayGiveStartingValues(choice.startingValues)) return;
    if (const std::optional<std::string> start = ReadFile(choice.startingValues)) CopyIfAbsent(*start, settings);
}

}  // namespace brontal
