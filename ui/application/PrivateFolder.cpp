#include "PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "clock/ProgramLine.h"
#include "settings/PosixFile.h"

namespace brontal {
namespace {

// What is wrong with the folder for the user's lock and socket; empty when
// nothing is. O_NOFOLLOW refuses a link in the folder's place, and the checks
// are made on what was opened.
std::string WhatIsWrong(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return "不是絕對路徑";
    FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.get() < 0) {
        if (errno == ELOOP || errno == ENOTDIR) return "不是資料夾";
        return std::strerror(errno);
    }
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0) return std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return "不是資料夾";
    if (info.st_uid != ::geteuid()) return "屬於別的使用者";
    if ((info.st_mode & 077) != 0) return "別的使用者也能進入";
    return {};
}

}  // namespace

PrivateFolders ChoosePrivateFolders(const std::string& runtimeFolder, const std::string& fallback) {
    PrivateFolders choice;
    if (!runtimeFolder.empty() && WhatIsWrong(runtimeFolder).empty()) choice.paths.push_back(runtimeFolder);
    // A folder that is there already is checked as it stands, never widened
    // or narrowed: one of the user's that others could enter may hold what
    // they put in it.
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        choice.refused = fallback + "：無法建立（" + std::strerror(errno) + "）";
    } else if (const std::string wrong = WhatIsWrong(fallback); !wrong.empty()) {
        choice.refused = fallback + "：" + wrong;
    } else {
        choice.paths.push_back(fallback);
    }
    return choice;
}

std::string FallbackPrivateFolder() { return "/tmp/brontal-" + std::to_string(::geteuid()); }

std::string NoPrivateFolderLine(std::string_view program, const PrivateFolders& choice) {
    return ProgramLine(program, "找不到只有你能進入的資料夾來放時鐘的鎖（" + choice.refused +
                                    "）；時鐘照常啟動，但同一個設定資料夾可能同時有兩個時鐘在跑");
}

}  // namespace brontal
