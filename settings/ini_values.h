#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the settings file spells integers and Booleans. Pure functions over the stored value
// text (already stripped of blanks), so a fuzzer can hold them against a reference.
namespace pixanote::ini {

// The number a value spells, or nothing when it is not one. Accepted: decimal digits with an
// optional "+" or "-" in front, inside the signed 32-bit range; or hexadecimal digits behind
// "$", "x" or "0x" (either letter case, after the sign if any) that fit in 32 bits, taken as a
// signed 32-bit pattern, so "$FFFFFFFF" is -1. Nothing else: no blanks, no trailing text, no
// bare sign or prefix.
std::optional<int32_t> ParseInteger(std::string_view value);

// ParseInteger, or defaultValue when the value is not a number.
int32_t ReadInteger(std::string_view value, int32_t defaultValue);

// Read as an integer whose default is 1 or 0; any number but 0 is true. "true" and "yes" are
// not numbers and give the default.
bool ReadBool(std::string_view value, bool defaultValue);

// Decimal, with a leading "-" when negative.
std::string IntegerText(int32_t value);

// "1" or "0".
std::string_view BoolText(bool value);

}  // namespace pixanote::ini
