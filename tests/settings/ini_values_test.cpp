/*
 * Runs tables of value texts through the readers for integers and booleans, then checks the texts
 * written for both. Reading never fails outright: a text that is not a whole number in range gives
 * the caller's default, and a boolean is such a number tested against zero. Each row names its
 * value in the trace, so a failure points to the row.
 */
#include "settings/ini_values.h"

#include <climits>

#include <gtest/gtest.h>

namespace pixanote::ini {
namespace {

TEST(IniValues, IntegersReadAsDecimalOrHexadecimalElseTheDefault) {
    struct Case {
        const char* value;
        int32_t expected;  // with default 200
    };
    // No valid row expects 200, so a fallback cannot pass for a parsed number. Decimal values must
    // fit a signed 32-bit integer: 2147483647 is read, 2147483648 is not. Hexadecimal ones may
    // fill all 32 bits and are then taken as a signed pattern: "$FFFFFFFF" is -1, and with a minus
    // sign in front 1, while "$100000000" needs a 33rd bit and gives the default.
    const Case cases[] = {
        {.value = "0x10", .expected = 16},
        {.value = "$10", .expected = 16},
        {.value = "x10", .expected = 16},
        {.value = "X10", .expected = 16},
        {.value = "0X1f", .expected = 31},
        {.value = "$000000010", .expected = 16},  // leading zeros do not count against the 32 bits
        {.value = "-50", .expected = -50},
        {.value = "+5", .expected = 5},
        {.value = "007", .expected = 7},
        {.value = "-$10", .expected = -16},
        {.value = "+0x10", .expected = 16},
        {.value = "2147483647", .expected = INT_MAX},
        {.value = "-2147483648", .expected = INT_MIN},
        {.value = "$FFFFFFFF", .expected = -1},
        {.value = "0x80000000", .expected = INT_MIN},
        {.value = "-$FFFFFFFF", .expected = 1},  // the sign wraps the 32-bit pattern
        {.value = "00000000000000000000012", .expected = 12},
        // Not numbers, or numbers that do not fit: the default.
        {.value = "", .expected = 200},
        {.value = "abc", .expected = 200},
        {.value = "12px", .expected = 200},
        {.value = "1 2", .expected = 200},
        {.value = "2147483648", .expected = 200},
        {.value = "-2147483649", .expected = 200},
        {.value = "99999999999999999999", .expected = 200},
        {.value = "$100000000", .expected = 200},
        {.value = "$", .expected = 200},
        {.value = "x", .expected = 200},
        {.value = "0x", .expected = 200},
        {.value = "-$", .expected = 200},
        {.value = "-", .expected = 200},
        {.value = "+", .expected = 200},
        {.value = "$-10", .expected = 200},
        {.value = "--5", .expected = 200},
        {.value = "0x1G", .expected = 200},
        {.value = "1.5", .expected = 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ReadInteger(c.value, 200), c.expected);
    }
    // ParseInteger takes no default and reports the bad text itself, which lets a caller tell it
    // from a number that happens to equal the default.
    EXPECT_FALSE(ParseInteger("12px"));
}

TEST(IniValues, BooleansAreNumbersWithTheEntrysDefault) {
    struct Case {
        const char* value;
        bool defaultValue;
        bool expected;
    };
    // Words are not numbers, so "true" with the default false reads as false. Any number but zero
    // is true, -1 included, and the hexadecimal forms count too: "$0" is false, "x1" true.
    const Case cases[] = {
        {.value = "true", .defaultValue = false, .expected = false},
        {.value = "yes", .defaultValue = true, .expected = true},
        {.value = "2", .defaultValue = false, .expected = true},
        {.value = "-1", .defaultValue = false, .expected = true},
        {.value = "0", .defaultValue = true, .expected = false},
        {.value = "$0", .defaultValue = true, .expected = false},
        {.value = "", .defaultValue = true, .expected = true},
        {.value = "", .defaultValue = false, .expected = false},
        {.value = "1", .defaultValue = false, .expected = true},
        {.value = "x1", .defaultValue = false, .expected = true},
    };
    for (const Case& c : cases) {
        // The default belongs in the trace because the empty value appears twice, once with each
        // default.
        SCOPED_TRACE(std::string(c.value) + (c.defaultValue ? " default true" : " default false"));
        EXPECT_EQ(ReadBool(c.value, c.defaultValue), c.expected);
    }
}

TEST(IniValues, WrittenInDecimalAndAsOneOrZero) {
    EXPECT_EQ(IntegerText(200), "200");
    EXPECT_EQ(IntegerText(-50), "-50");
    // The lowest integer has no positive counterpart in 32 bits, so code that negated it before
    // writing its digits would overflow.
    EXPECT_EQ(IntegerText(INT_MIN), "-2147483648");
    EXPECT_EQ(BoolText(true), "1");
    EXPECT_EQ(BoolText(false), "0");
}

}  // namespace
}  // namespace pixanote::ini
