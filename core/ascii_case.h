#pragma once

#include <string>
#include <string_view>

// The one case folding the program knows: the letters A to Z and a to z, byte by byte. Every
// other byte, UTF-8 sequences included, is left as it is, so extensions, switches, INI names
// and the listing order fold the same way on every platform and in every locale.
namespace pixanote::ascii {

constexpr char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = ToLower(c);
    return lower;
}

// True when a and b are the same once folded.
constexpr bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i]))
            return false;
    return true;
}

}  // namespace pixanote::ascii
