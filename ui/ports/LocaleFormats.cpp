#include "LocaleFormats.h"

#include <langinfo.h>

#include <QString>
#include <array>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "clock/Utf8.h"

namespace brontal {

LocaleFormats::LocaleFormats() : timeFormat_(nl_langinfo(T_FMT)), dateFormat_(nl_langinfo(D_FMT)) {}

std::string FormatLocalTime(const std::string& format, const LocalTime& time) {
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_wday = time.weekday;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    tm.tm_isdst = -1;
    std::array<char, 256> buffer{};
    const std::size_t n = std::strftime(buffer.data(), buffer.size(), format.c_str(), &tm);
    return LocalTextToUtf8(buffer.data(), n);
}

// Qt takes the local 8-bit encoding for UTF-8, so well-formed UTF-8 comes
// back unchanged, without two conversions a second for the time text. A
// byte-order mark is left to Qt, which may drop it.
std::string LocalTextToUtf8(const char* text, std::size_t size) {
    const std::string_view bytes(text, size);
    if (!bytes.starts_with("\xEF\xBB\xBF") && IsStrictUtf8(bytes)) return std::string(bytes);
    return QString::fromLocal8Bit(text, static_cast<qsizetype>(size)).toStdString();
}

std::string LocaleFormats::timeText(const LocalTime& time) {
    if (!timeFormat_.empty()) return FormatLocalTime(timeFormat_, time);
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", time.hour, time.minute, time.second);
    return text;
}

std::string LocaleFormats::dateText(const LocalTime& time) {
    const Day day{time.year, time.month, time.day, time.weekday};
    if (day == dateDay_) return date_;
    if (!dateFormat_.empty()) {
        date_ = FormatLocalTime(dateFormat_, time);
    } else {
        char text[48];
        std::snprintf(text, sizeof text, "%d/%d/%02d", time.month, time.day, time.year % 100);
        date_ = text;
    }
    dateDay_ = day;
    return date_;
}

}  // namespace brontal
