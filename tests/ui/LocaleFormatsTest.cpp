#include <gtest/gtest.h>

#include <langinfo.h>

#include <QString>
#include <string>

#include "ui/ports/LocaleFormats.h"

namespace brontal {
namespace {

// The formats' texts are the bytes Qt's conversion gives: well-formed UTF-8
// unchanged, and everything Qt would mend mended as Qt mends it.
TEST(LocaleFormats, TextsConvertAsQtConvertsThem) {
    const std::string kTexts[] = {
        "10:08:37",
        "下午 03時04分05秒",
        "오후 3:04:05",
        "\xF0\x9F\x95\x90 10:08",  // past the basic plane
        "",
        "\xEF\xBB\xBF" "10:08",  // a byte-order mark  NOLINT(bugprone-suspicious-missing-comma)
        "10\xFF"
        "08",  // no UTF-8 at all
        "\xC0\xBA"
        "08",            // an overlong colon
        "\xE0\x80\xBA",  // another
        "\xED\xA0\x80"
        "08",                // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "10\xE6\x99",        // cut short
        "\xB8\xAD\xA4\xC8",  // Big5
    };
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LocalTextToUtf8(text.data(), text.size()),
                  QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())).toStdString());
    }
}

// The date is kept from one frame to the next and follows the day, the
// month and the year.
TEST(LocaleFormats, DateFollowsTheDay) {
    LocaleFormats formats;
    auto at = [](int year, int month, int day, int weekday, int hour) {
        LocalTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.weekday = weekday;
        t.hour = static_cast<std::uint16_t>(hour);
        return t;
    };
    const LocalTime kDays[] = {at(2026, 12, 26, 6, 10), at(2026, 12, 26, 6, 23), at(2026, 12, 27, 0, 0),
                               at(2027, 1, 27, 3, 0),   at(2028, 1, 27, 4, 0),   at(2028, 1, 27, 4, 1)};
    for (const LocalTime& t : kDays) {
        const std::string expected = FormatLocalTime(nl_langinfo(D_FMT), t);
        EXPECT_EQ(formats.dateText(t), expected) << t.year << "-" << t.month << "-" << t.day;
    }
}

}  // namespace
}  // namespace brontal
