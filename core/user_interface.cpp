#include "core/user_interface.h"

namespace pixanote {

namespace {

bool InRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// The length of the valid UTF-8 sequence of two or more bytes that starts at text[at], and its
// code point; 0 when none starts there (a stray continuation byte, a lead byte cut short, an
// overlong form, a surrogate, or a code point above U+10FFFF).
size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t& codePoint) {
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

}  // namespace

std::string AsTerminalText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            shown += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const size_t length = Utf8SequenceAt(text, at, codePoint);
        if (length == 0) {
            shown += c <= 0x9F ? '?' : static_cast<char>(c);
            ++at;
            continue;
        }
        if (codePoint <= 0x9F)
            shown += '?';
        else
            shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

}  // namespace pixanote
