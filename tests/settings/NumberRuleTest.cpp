/*
 * Checks ParseNumber against a table of texts, each paired with the number it must give or with no
 * value where it must be refused. Each row runs as a test of its own, named through CaseName. The
 * rows fix the limits of the rule: a decimal text must fit 32 signed bits, hex digits fill a
 * 32-bit pattern that may come out negative, and anything left after the number refuses the whole
 * text.
 */
#include "settings/NumberRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "tests/support/CaseName.h"

namespace brontal {
namespace {

struct NumberCase {
    std::string_view name;
    // A view carries its own length, so the row with a NUL inside passes all three characters
    // instead of ending at the NUL.
    std::string_view text;
    std::optional<std::int32_t> number;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class NumberRuleTest : public testing::TestWithParam<NumberCase> {};

// Two optionals are equal only when both are empty or both hold the same number, so a parsed 0
// can't pass for a refusal.
TEST_P(NumberRuleTest, Reads) { EXPECT_EQ(ParseNumber(GetParam().text), GetParam().number); }

constexpr std::optional<std::int32_t> kNone;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberRuleTest,
    testing::Values(
        NumberCase{"0x0A is ten", "0x0A", 10}, NumberCase{"$a is ten", "$a", 10},
        NumberCase{"leading space skipped", " 7", 7}, NumberCase{"several leading spaces", "   -3", -3},
        NumberCase{"7h is none", "7h", kNone}, NumberCase{"0x alone is none", "0x", kNone},
        NumberCase{"upper 0X", "0X1f", 31}, NumberCase{"0x1 is one", "0x1", 1},
        NumberCase{"eight F after $ is -1", "$FFFFFFFF", -1},
        NumberCase{"eight F after 0x is -1", "0xffffffff", -1},
        NumberCase{"top bit pattern", "$80000000", INT32_MIN},
        NumberCase{"leading zeros in hex fit", "$000000001", 1},
        NumberCase{"nine significant hex digits", "$100000000", kNone},
        NumberCase{"$ alone", "$", kNone}, NumberCase{"$ then no hex digit", "$g", kNone},
        NumberCase{"sign before $", "-$1", kNone}, NumberCase{"sign after 0x", "0x-1", kNone},
        NumberCase{"space after 0x", "0x 1", kNone}, NumberCase{"space before 0x", " 0x10", kNone},
        NumberCase{"space before $", " $10", 16},
        NumberCase{"largest", "2147483647", INT32_MAX}, NumberCase{"one above largest", "2147483648", kNone},
        NumberCase{"smallest", "-2147483648", INT32_MIN}, NumberCase{"one below smallest", "-2147483649", kNone},
        NumberCase{"very long number", "99999999999999999999999", kNone},
        NumberCase{"plus sign", "+5", 5}, NumberCase{"sign alone", "-", kNone},
        NumberCase{"sign then space", "- 1", kNone}, NumberCase{"leading zeros", "00012", 12},
        NumberCase{"empty", "", kNone}, NumberCase{"spaces only", "   ", kNone},
        NumberCase{"leading tab", "\t7", kNone}, NumberCase{"trailing space", "7 ", kNone},
        NumberCase{"word", "yes", kNone}, NumberCase{"NUL inside", std::string_view("1\0" "2", 3), kNone}),
    [](const testing::TestParamInfo<NumberCase>& info) { return test::CaseName(info.param.name); });
// clang-format on

}  // namespace
}  // namespace brontal
