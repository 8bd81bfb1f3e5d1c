#pragma once
// The time and date texts in the user's LC_TIME locale: its time format
// (hours, minutes, seconds) and its short date format, with "hh:mm:ss" and
// "m/d/yy" where the locale gives none.
#include <string>

#include "clock/EnginePorts.h"

namespace brontal {

class LocaleFormats final : public TextFormats {
public:
    // Reads both formats from the locale.
    LocaleFormats();

    std::string timeText(const LocalTime& time) override;
    std::string dateText(const LocalTime& time) override;

private:
    std::string timeFormat_;  // strftime form; empty for the fallback
    std::string dateFormat_;
};

// strftime of a format over the fields of a local time; the result converted
// from the locale's character set to UTF-8.
std::string FormatLocalTime(const std::string& format, const LocalTime& time);

}  // namespace brontal
