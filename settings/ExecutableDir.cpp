/*
 * Reads the /proc/self/exe link to find the running program's folder and appends the two file
 * names to it. Nothing is cached, so each call reads the link again.
 */
#include "settings/ExecutableDir.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace brontal {

std::string ExecutableDirectory() {
    // The kernel gives the executable's own path with every link resolved.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) throw std::system_error(errno, std::generic_category(), "/proc/self/exe");
        // readlink cuts a long path without an error, so a result that fills the buffer may be
        // incomplete. Only a shorter one is taken; otherwise the buffer doubles and the link is
        // read again.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), path);
    }
    return path.substr(0, slash + 1);
}

std::string SettingsFilePath() { return ExecutableDirectory() + std::string(kSettingsFileName); }

std::string CharaFilePath() { return ExecutableDirectory() + std::string(kCharaFileName); }

}  // namespace brontal
