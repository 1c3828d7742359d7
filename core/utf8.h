#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 read strictly, for text that must say exactly what a byte string holds: a terminal's
// view of it, a JSON string.
namespace pixanote::utf8 {

inline bool InRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// The length of the valid UTF-8 sequence of two or more bytes that starts at text[at], and its
// code point; 0 when none starts there (a stray continuation byte, a lead byte cut short, an
// overlong form, a surrogate, or a code point above U+10FFFF).
inline size_t SequenceAt(std::string_view text, size_t at, char32_t& codePoint) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;  // shorter forms are overlong
        if (lead == 0xED)
            secondHigh = 0x9F;  // U+D800 on are surrogates
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        if (lead == 0xF4)
            secondHigh = 0x8F;  // beyond U+10FFFF otherwise
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        const bool fits = i == 1 ? InRange(next, secondLow, secondHigh) : InRange(next, 0x80, 0xBF);
        if (!fits)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return length;
}

}  // namespace pixanote::utf8
