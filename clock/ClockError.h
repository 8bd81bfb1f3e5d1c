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

// Values that a settings file cannot hold, so that their keys kept what the
// file held while the others were written. keys names them, comma-separated.
class ValueError : public ClockError {
public:
    enum class Reason { LineBreak, NotUtf8 };
    ValueError(const std::string& path, const std::string& keys, Reason reason)
        : ClockError(path + " の " + keys +
                     (reason == Reason::LineBreak ? " に改行または NUL 文字を含む値は書き込めません"
                                                  : " に UTF-16 で表せない値は書き込めません")) {}
};

// A path that the dialog refuses: the settings file could not hold it.
class PathError : public ClockError {
public:
    PathError() : ClockError("這個檔案名稱含有換行字元或 NUL 字元，設定檔無法保存它，請選擇其他檔案") {}
};

// The wave-audio player could not open its file or device.
class PlayerError : public ClockError {
public:
    using ClockError::ClockError;
};

// The audio device, or SDL's audio itself, could not be had: no sound can
// play, whichever file it is.
class AudioDeviceError : public PlayerError {
public:
    using PlayerError::PlayerError;
};

}  // namespace brontal
