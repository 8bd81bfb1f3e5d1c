#pragma once
#include <cstdint>

namespace brontal {

// The character-number file that a companion program reads: key "No" of
// section "Quivenly". write() throws WriteError when the file cannot be written.
class CharaFile {
public:
    virtual ~CharaFile() = default;
    virtual void write(std::int32_t index) = 0;
};

}  // namespace brontal
