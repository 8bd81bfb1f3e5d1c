#pragma once
#include <string>

namespace brontal {

// Tells whether a path names an existing regular file (a folder does not count).
class FileProbe {
public:
    virtual ~FileProbe() = default;
    virtual bool isRegularFile(const std::string& path) = 0;
};

}  // namespace brontal
