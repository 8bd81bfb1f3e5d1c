#include "LocaleFormats.h"

#include <langinfo.h>

#include <QString>
#include <array>
#include <cstdio>
#include <ctime>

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
    return QString::fromLocal8Bit(buffer.data(), static_cast<qsizetype>(n)).toStdString();
}

std::string LocaleFormats::timeText(const LocalTime& time) {
    if (!timeFormat_.empty()) return FormatLocalTime(timeFormat_, time);
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", time.hour, time.minute, time.second);
    return text;
}

std::string LocaleFormats::dateText(const LocalTime& time) {
    if (!dateFormat_.empty()) return FormatLocalTime(dateFormat_, time);
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%02d", time.month, time.day, time.year % 100);
    return text;
}

}  // namespace brontal
