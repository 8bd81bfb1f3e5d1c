#pragma once
// The program's own errors carry the exact text shown in the error box; the
// event dispatch adds the full stop.
#include <stdexcept>
#include <string>

namespace brontal {

class ClockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A settings or character-number file that cannot be written.
class WriteError : public ClockError {
public:
    explicit WriteError(const std::string& path) : ClockError(path + " に書き込めません") {}
};

// The wave-audio player could not open its file or device.
class PlayerError : public ClockError {
public:
    using ClockError::ClockError;
};

}  // namespace brontal
