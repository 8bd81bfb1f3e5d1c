#pragma once
// The character-number file for the companion program: key "No" of section
// "Quivenly", rewritten on every call without a flush to disk (it is written
// about once a second and only a live reader cares). Other keys stay. While
// the number stays the same, the rewrite goes over the file in place. Made at
// start, it removes the temporaries that an ended process left beside it.
#include <cstdint>
#include <string>

#include "clock/EnginePorts.h"

namespace brontal {

class QuivenlyFile final : public CharaFile {
public:
    explicit QuivenlyFile(std::string path);
    void write(std::int32_t index) override;  // throws WriteError

private:
    std::string path_;
};

}  // namespace brontal
