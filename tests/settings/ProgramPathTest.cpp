// A program started from a folder whose path is longer than the system can
// tell: it says so and keeps its settings in the config folder, no abort.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/PosixFile.h"
#include "tests/support/TempDir.h"

namespace brontal {
namespace {

// A chain of folders below base, made step by step relative to each other
// since no single path may name the deepest; removed again at the end.
class DeepFolder {
public:
    DeepFolder(const std::string& base, std::size_t longerThan) {
        levels_.push_back(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (std::size_t length = base.size(); length <= longerThan; length += kName.size() + 1) {
            if (::mkdirat(levels_.back(), kName.c_str(), 0755) != 0) break;
            levels_.push_back(::openat(levels_.back(), kName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            length_ = length + kName.size() + 1;
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;
    ~DeepFolder() {
        for (const std::string& file : files_) ::unlinkat(deepest(), file.c_str(), 0);
        for (std::size_t i = levels_.size() - 1; i > 0; --i) {
            ::close(levels_[i]);
            ::unlinkat(levels_[i - 1], kName.c_str(), AT_REMOVEDIR);
        }
        ::close(levels_[0]);
    }
    int deepest() const { return levels_.back(); }
    std::size_t length() const { return length_; }

    // Puts a copy of the program at path in the deepest folder.
    bool copy(const std::string& path, const std::string& name) {
        const std::optional<std::string> bytes = ReadFile(path);
        FileDescriptor fd(::openat(deepest(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755));
        if (!bytes || fd.get() < 0) return false;
        files_.push_back(name);
        return WriteAll(fd.get(), *bytes) && fd.close();
    }

private:
    const std::string kName = std::string(200, 'd');
    std::vector<int> levels_;
    std::vector<std::string> files_;
    std::size_t length_ = 0;
};

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs ./name in the folder with only HOME in its environment.
Finished RunIn(int folder, const std::string& name, const std::string& home) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        const std::string homeVariable = "HOME=" + home;
        char* const environment[] = {const_cast<char*>(homeVariable.c_str()), nullptr};
        const std::string program = "./" + name;
        if (::fchdir(folder) == 0) ::execle(program.c_str(), name.c_str(), nullptr, environment);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Finished run;
    ReadAll(out[0], run.out);
    ReadAll(err[0], run.err);
    ::close(out[0]);
    ::close(err[0]);
    ::waitpid(child, &run.status, 0);
    // A sanitizer's own notes ("==pid==WARNING: ...") are none of the program's.
    std::string own;
    for (std::size_t at = 0; at < run.err.size();) {
        const std::size_t end = std::min(run.err.find('\n', at), run.err.size() - 1) + 1;
        if (!std::string_view(run.err).substr(at).starts_with("==")) own += run.err.substr(at, end - at);
        at = end;
    }
    run.err = own;
    return run;
}

TEST(ProgramPath, TooLongToTellSendsTheFilesToTheConfigFolderWithAMessage) {
    test::TempDir dir;
    test::TempDir home;
    DeepFolder deep(dir.path(), PATH_MAX + 100);
    ASSERT_GT(deep.length(), std::size_t{PATH_MAX});
    ASSERT_TRUE(deep.copy(BRONTAL_FOLDER_PROBE, "probe"));

    const Finished run = RunIn(deep.deepest(), "probe", home.path());
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << ": " << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_EQ(run.out, home.path() + "/.config/brontal/ config\n");
    EXPECT_EQ(run.err, "probe: 無法得知程式所在的資料夾（/proc/self/exe: File name too long），設定檔放在 " +
                           home.path() + "/.config/brontal/。\n");
}

TEST(ProgramPath, AShortOneKeepsTheFilesBesideTheProgram) {
    test::TempDir dir;
    test::TempDir home;
    DeepFolder shallow(dir.path(), dir.path().size());
    ASSERT_TRUE(shallow.copy(BRONTAL_FOLDER_PROBE, "probe"));
    const Finished run = RunIn(shallow.deepest(), "probe", home.path());
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(run.out, dir.path() + "/" + std::string(200, 'd') + "/ beside\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace brontal
