/*
 * Runs a callback directly when the effective user is not root, and otherwise in a forked child
 * that first changes to an unprivileged user. The child sends its text back through a pipe, which
 * the parent reads to the end before it reaps the child. The folder check is built on this and
 * runs a file creation as its callback.
 */
#include "Unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace brontal::test {
namespace {

// The literal is split because a hex escape takes in every hex digit after it, here the "ca" of
// "cannot".
constexpr char kCannotDrop[] =
    "\x01"
    "cannot drop privileges";

std::optional<std::string> RunPiece(const std::function<std::string()>& piece) {
    try {
        return piece();
    } catch (const std::exception& error) {
        return std::string("exception: ") + error.what();
    }
}

bool DropToNobody() {
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    // The groups must go first: after setuid the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return false;
    // Keep /proc/self readable for the sanitizers after the change of user.
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    return ::getuid() != 0;
}

}  // namespace

std::optional<std::string> RunUnprivileged(const std::function<std::string()>& piece) {
    if (::geteuid() != 0) return RunPiece(piece);

    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        const std::string result = DropToNobody() ? RunPiece(piece).value_or("") : kCannotDrop;
        // A write may take only part of the text, so the loop goes on from the bytes already sent.
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t put = ::write(channel[1], result.data() + done, result.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reading ends only when no write end is open, hence the close above. Waiting for the child
    // first could hang on a text larger than the pipe holds.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (result == kCannotDrop) return std::nullopt;
    if (!WIFEXITED(status)) return "child ended abnormally";
    return result;
}

bool FolderRefusesNewFiles(const std::string& folder) {
    const std::optional<std::string> refused = RunUnprivileged([&] {
        const std::string probe = folder + "/probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return std::string("refused");
        ::close(fd);
        ::unlink(probe.c_str());
        return std::string("accepted");
    });
    // An empty optional equals no string, so a failed drop gives false.
    return refused == "refused";
}

}  // namespace brontal::test
