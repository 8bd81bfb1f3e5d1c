#include "settings/AutostartEntry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "clock/ClockError.h"
#include "settings/ReplaceFile.h"

namespace brontal {
namespace {

// Desktop entries take an argument in double quotes, in which the double
// quote, the backquote, the dollar sign and the backslash are escaped with a
// backslash, and a field code's % is written %%. The key's
// value is then escaped as every string value is: each backslash doubled,
// and a line break, tab or carriage return written \n, \t, \r.
std::string QuotedArgument(const std::string& argument) {
    std::string command = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') command += '\\';
        if (c == '%') command += '%';
        command += c;
    }
    command += '"';
    std::string value;
    for (const char c : command) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return "/";
}

}  // namespace

std::string AutostartPath(const std::optional<std::string>& xdgConfigHome, const std::string& home) {
    std::string config = xdgConfigHome && !xdgConfigHome->empty() && xdgConfigHome->front() == '/'
                             ? *xdgConfigHome
                             : home + (home.ends_with('/') ? "" : "/") + ".config";
    while (config.size() > 1 && config.ends_with('/')) config.pop_back();
    return config + "/autostart/brontal.desktop";
}

std::string AutostartPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return AutostartPath(config != nullptr ? std::optional<std::string>(config) : std::nullopt, HomeFolder());
}

bool AutostartExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string AutostartEntryText(const std::string& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Brontal\n"
           "Comment=A small round desktop clock\n"
           "Comment[zh_TW]=小巧的圓形桌面時鐘\n"
           "Exec=" +
           QuotedArgument(programPath) +
           "\n"
           "Icon=brontal\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void WriteAutostart(const std::string& path, const std::string& programPath) {
    // The folders on the way, made as the desktop makes them.
    for (std::size_t at = 1; at < path.size(); ++at) {
        if (path[at] != '/') continue;
        const std::string folder = path.substr(0, at);
        struct stat info {};
        if (::mkdir(folder.c_str(), 0755) != 0 && !(::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
            throw WriteError(path);
    }
    std::string text = AutostartEntryText(programPath);
    ReplaceFile(path, FlushToDisk::Yes, [&text](std::string_view) { return text; });
}

void RemoveAutostart(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw WriteError(path);
}

}  // namespace brontal
