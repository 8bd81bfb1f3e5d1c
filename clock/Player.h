#pragma once
#include <string>

namespace brontal {

// The one wave-audio player. open() throws PlayerError with a readable text.
class Player {
public:
    virtual ~Player() = default;
    virtual void setFileName(const std::string& path) = 0;
    virtual void open() = 0;   // closes a device that is open, then loads the file
    virtual void play() = 0;   // returns at once; errors are recorded, not raised
    virtual void close() = 0;  // errors ignored
};

}  // namespace brontal
