#pragma once
#include <string>

#include "LocalTime.h"

namespace brontal {

// The locale's long time format (hours, minutes, seconds) and short date format.
class TextFormats {
public:
    virtual ~TextFormats() = default;
    virtual std::string timeText(const LocalTime& time) = 0;
    virtual std::string dateText(const LocalTime& time) = 0;
};

}  // namespace brontal
