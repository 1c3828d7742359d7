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
    const Case cases[] = {
        {"0x10", 16},
        {"$10", 16},
        {"x10", 16},
        {"X10", 16},
        {"0X1f", 31},
        {"$000000010", 16},  // leading zeros do not count against the 32 bits
        {"-50", -50},
        {"+5", 5},
        {"007", 7},
        {"-$10", -16},
        {"+0x10", 16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT_MIN},
        {"-$FFFFFFFF", 1},  // the sign wraps the 32-bit pattern
        {"00000000000000000000012", 12},
        // Not numbers, or numbers that do not fit: the default.
        {"", 200},
        {"abc", 200},
        {"12px", 200},
        {"1 2", 200},
        {"2147483648", 200},
        {"-2147483649", 200},
        {"99999999999999999999", 200},
        {"$100000000", 200},
        {"$", 200},
        {"x", 200},
        {"0x", 200},
        {"-$", 200},
        {"-", 200},
        {"+", 200},
        {"$-10", 200},
        {"--5", 200},
        {"0x1G", 200},
        {"1.5", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ReadInteger(c.value, 200), c.expected);
    }
    EXPECT_FALSE(ParseInteger("12px"));
}

TEST(IniValues, BooleansAreNumbersWithTheEntrysDefault) {
    struct Case {
        const char* value;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"true", false, false}, {"yes", true, true}, {"2", false, true}, {"-1", false, true},
        {"0", true, false},     {"$0", true, false}, {"", true, true},   {"", false, false},
        {"1", false, true},     {"x1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.defaultValue ? " default true" : " default false"));
        EXPECT_EQ(ReadBool(c.value, c.defaultValue), c.expected);
    }
}

TEST(IniValues, WrittenInDecimalAndAsOneOrZero) {
    EXPECT_EQ(IntegerText(200), "200");
    EXPECT_EQ(IntegerText(-50), "-50");
    EXPECT_EQ(IntegerText(INT_MIN), "-2147483648");
    EXPECT_EQ(BoolText(true), "1");
    EXPECT_EQ(BoolText(false), "0");
}

}  // namespace
}  // namespace pixanote::ini
