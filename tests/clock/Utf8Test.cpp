// The strict UTF-8 reader: what it takes and what it refuses.
#include "clock/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace brontal {
namespace {

TEST(Utf8, TakesWellFormedTextAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        bool strict;
        bool withSurrogates;  // when surrogates are allowed
    };
    const Case cases[] = {
        {"ASCII", "07:00", true, true},
        {"two bytes", "\xC3\xA9", true, true},
        {"three bytes", "\xE9\x9F\xBF", true, true},
        {"four bytes", "\xF0\x9F\x94\x94", true, true},
        {"U+D7FF, the last before the surrogates", "\xED\x9F\xBF", true, true},
        {"U+E000, the first after them", "\xEE\x80\x80", true, true},
        {"U+D800", "\xED\xA0\x80", false, true},
        {"U+DFFF", "\xED\xBF\xBF", false, true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true, true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, false},
        {"GBK 你: a lead byte before another lead byte", "\xC4\xE3", false, false},
        {"a lead byte before ASCII", "\xC3\x41", false, false},
        {"a continuation byte alone", "\x80", false, false},
        {"overlong two bytes", "\xC0\xAF", false, false},
        {"overlong three bytes", "\xE0\x80\xAF", false, false},
        {"cut off", "\xE9\x9F", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsStrictUtf8(c.bytes), c.strict);
        std::size_t at = 0;
        char32_t code = 0;
        bool read = true;
        while (read && at < c.bytes.size()) {
            const std::size_t from = at;
            read = NextCodePoint(c.bytes, at, code, true);
            if (!read) {
                EXPECT_EQ(at, from) << "left where it was";
            }
        }
        EXPECT_EQ(read, c.withSurrogates);
    }
}

}  // namespace
}  // namespace brontal
