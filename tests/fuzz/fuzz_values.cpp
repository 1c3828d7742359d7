// Arbitrary bytes as a settings value: the integer and Boolean readers must agree with a slow
// reading of the rules that works on the digits as text, and every integer and Boolean the
// writer spells must read back as itself.
//
// The rules: decimal digits with an optional "+" or "-" in front, inside the signed 32-bit
// range; or hexadecimal digits behind "$", "x" or "0x" (either letter case, after the sign if
// any) whose value fits in 32 bits, taken as a signed 32-bit pattern (a "-" negates that
// pattern modulo 2^32). Anything else is not a number and gives the default. A Boolean is an
// integer whose default is 1 or 0; any number but 0 is true.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "settings/ini_values.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {
namespace {

constexpr std::string_view kDecimalDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdef";

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares two digit strings without leading zeros as numbers: longer is larger, then by text.
bool NotAbove(std::string_view digits, std::string_view limit) {
    if (digits.size() != limit.size())
        return digits.size() < limit.size();
    return digits <= limit;
}

std::optional<int32_t> ReferenceInteger(std::string_view value) {
    std::string text(value);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    bool hex = false;
    if (!text.empty() && (text[0] == '$' || Lower(text[0]) == 'x')) {
        hex = true;
        text.erase(0, 1);
    } else if (text.size() >= 2 && text[0] == '0' && Lower(text[1]) == 'x') {
        hex = true;
        text.erase(0, 2);
    }
    if (text.empty())
        return std::nullopt;
    const std::string_view alphabet = hex ? kHexDigits : kDecimalDigits;
    for (char& c : text) {
        c = Lower(c);
        if (alphabet.find(c) == std::string_view::npos)
            return std::nullopt;
    }
    const size_t firstSignificant = text.find_first_not_of('0');
    const std::string digits =
        firstSignificant == std::string::npos ? "" : text.substr(firstSignificant);

    if (hex) {
        if (!NotAbove(digits, "ffffffff"))
            return std::nullopt;
        uint32_t pattern = 0;
        for (char c : digits)
            pattern = pattern * 16 + static_cast<uint32_t>(alphabet.find(c));
        if (negative)
            pattern = ~pattern + 1;  // two's complement, wrapping
        int32_t number;
        std::memcpy(&number, &pattern, sizeof number);
        return number;
    }
    if (!NotAbove(digits, negative ? "2147483648" : "2147483647"))
        return std::nullopt;
    int64_t magnitude = 0;
    for (char c : digits)
        magnitude = magnitude * 10 + static_cast<int64_t>(alphabet.find(c));
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// Decimal, by hand: the digits of the magnitude, last first, and a "-" for a negative number.
std::string ReferenceText(int32_t number) {
    int64_t magnitude = number < 0 ? -int64_t{number} : int64_t{number};
    std::string reversed;
    do {
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (number < 0)
        reversed += '-';
    return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace

int ValuesOneInput(const uint8_t* data, size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> want = ReferenceInteger(value);

    Require(ini::ParseInteger(value) == want, "ParseInteger reads the number the rules give");
    for (int32_t fallback : {200, -1, 0}) {
        Require(ini::ReadInteger(value, fallback) == want.value_or(fallback),
                "ReadInteger gives the number or the default");
    }
    for (bool fallback : {true, false}) {
        Require(ini::ReadBool(value, fallback) == (want ? *want != 0 : fallback),
                "ReadBool: any number but 0 is true, anything else the default");
        Require(ini::ReadBool(ini::BoolText(fallback), !fallback) == fallback,
                "a written Boolean reads back");
    }

    // The first four bytes as a number the writer spells.
    if (size >= 4) {
        int32_t number;
        std::memcpy(&number, data, sizeof number);
        const std::string text = ini::IntegerText(number);
        Require(text == ReferenceText(number), "IntegerText writes plain decimal");
        Require(ini::ParseInteger(text) == number, "a written integer reads back");
    }
    return 0;
}

}  // namespace pixanote::fuzzing
