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
    return LocalTextToUtf8(buffer.data(), n);
}

// Qt takes the local 8-bit encoding for UTF-8, so well-formed UTF-8 comes
// back unchanged, without two conversions a second for the time text. A
// byte-order mark is left to Qt, which may drop it.
std::string LocalTextToUtf8(const char* text, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    bool wellFormed = !(size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF);
    for (std::size_t i = 0; i < size && wellFormed;) {
        const unsigned char lead = bytes[i];
        std::size_t more = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
        } else {
            wellFormed = false;
            break;
        }
        if (size - i <= more || bytes[i + 1] < low || bytes[i + 1] > high) {
            wellFormed = false;
            break;
        }
        for (std::size_t k = 2; k <= more; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80) wellFormed = false;
        i += more + 1;
    }
    if (wellFormed) return std::string(text, size);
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
