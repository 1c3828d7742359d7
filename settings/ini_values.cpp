#include "settings/ini_values.h"

namespace pixanote::ini {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Removes a "$", "x" or "0x" prefix (either case); false when there is none.
bool TakeHexPrefix(std::string_view& text) {
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        text.remove_prefix(1);
        return true;
    }
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        return true;
    }
    return false;
}

// The digits as an unsigned number no larger than `limit`, or nothing when a byte is not a
// digit of the base, there are no digits, or the number passes the limit.
std::optional<uint64_t> ParseDigits(std::string_view digits, unsigned base, uint64_t limit) {
    if (digits.empty())
        return std::nullopt;
    uint64_t number = 0;
    for (char c : digits) {
        int digit = HexDigit(c);
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            return std::nullopt;
        // limit is at most 2^32, so this never wraps before the check.
        number = number * base + static_cast<unsigned>(digit);
        if (number > limit)
            return std::nullopt;
    }
    return number;
}

}  // namespace

std::optional<int32_t> ParseInteger(std::string_view value) {
    std::string_view text = value;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    if (TakeHexPrefix(text)) {
        std::optional<uint64_t> bits = ParseDigits(text, 16, 0xFFFFFFFFu);
        if (!bits)
            return std::nullopt;
        // The sign applies to the 32-bit pattern, wrapping: "-$FFFFFFFF" is 1.
        uint32_t pattern = static_cast<uint32_t>(*bits);
        if (negative)
            pattern = static_cast<uint32_t>(0u - pattern);
        return static_cast<int32_t>(pattern);
    }

    std::optional<uint64_t> magnitude = ParseDigits(text, 10, negative ? 2147483648u : 2147483647u);
    if (!magnitude)
        return std::nullopt;
    int64_t number =
        negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude);
    return static_cast<int32_t>(number);
}

int32_t ReadInteger(std::string_view value, int32_t defaultValue) {
    return ParseInteger(value).value_or(defaultValue);
}

bool ReadBool(std::string_view value, bool defaultValue) {
    return ReadInteger(value, defaultValue ? 1 : 0) != 0;
}

std::string IntegerText(int32_t value) {
    return std::to_string(value);
}

std::string_view BoolText(bool value) {
    return value ? "1" : "0";
}

}  // namespace pixanote::ini
