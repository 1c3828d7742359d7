/*
 * Copies the text piece by piece, an ASCII byte or a sequence utf8::SequenceAt accepts, with one
 * "?" for each control, so the result is never longer than the input.
 */
#include "core/user_interface.h"

#include "core/utf8.h"

namespace pixanote {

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
        const size_t length = utf8::SequenceAt(text, at, codePoint);
        if (length == 0) {
            // A stray 9B becomes "?", while a stray E9 stays.
            shown += c <= 0x9F ? '?' : static_cast<char>(c);
            ++at;
            continue;
        }
        // C2 9B decodes to U+009B, so its two bytes give a single "?".
        if (codePoint <= 0x9F)
            shown += '?';
        else
            shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

}  // namespace pixanote
