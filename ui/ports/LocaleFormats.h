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
    // The date is asked for every frame and changes once a day.
    struct Day {
        int year = -1, month = 0, day = 0, weekday = 0;
        bool operator==(const Day&) const = default;
    };
    Day dateDay_;
    std::string date_;
};

// strftime of a format over the fields of a local time; the result converted
// from the locale's character set to UTF-8.
std::string FormatLocalTime(const std::string& format, const LocalTime& time);

// Text in the locale's character set as UTF-8, as Qt converts it: strict
// UTF-8 as it is, anything else through Qt.
std::string LocalTextToUtf8(const char* text, std::size_t size);

}  // namespace brontal
