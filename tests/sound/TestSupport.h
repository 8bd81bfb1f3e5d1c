#pragma once
// Environment settings and a hand-driven release timer
// for the player's tests.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "WaveBytes.h"
#include "sound/ReleaseTimer.h"
#include "tests/support/TempDir.h"

namespace brontal::test {

// Sets (or, with no value, removes) an environment variable for its lifetime.
class EnvVar {
public:
    EnvVar(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        set(value);
    }
    ~EnvVar() { set(old_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plays the part of the program's single-shot timer: runNext() waits for the
// pending callback's time and runs it, as the event loop would.
class SteppedReleaseTimer final : public ReleaseTimer {
public:
    using Clock = std::chrono::steady_clock;

    void startOnce(int milliseconds, std::function<void()> callback) override {
        due_ = Clock::now() + std::chrono::milliseconds(milliseconds);
        callback_ = std::move(callback);
        ++starts_;
    }
    void stop() override { callback_ = nullptr; }

    bool pending() const { return static_cast<bool>(callback_); }
    int starts() const { return starts_; }
    // When the last callback that ran was called.
    Clock::time_point lastRun() const { return lastRun_; }

    // False when nothing is pending or the callback is not due by deadline.
    bool runNext(Clock::time_point deadline) {
        if (!callback_ || due_ > deadline) {
            return false;
        }
        std::this_thread::sleep_until(due_);
        auto callback = std::move(callback_);
        callback_ = nullptr;
        lastRun_ = Clock::now();
        callback();
        return true;
    }

private:
    Clock::time_point due_{};
    std::function<void()> callback_;
    Clock::time_point lastRun_{};
    int starts_ = 0;
};

}  // namespace brontal::test
