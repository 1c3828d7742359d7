/*
 * Walks the bytes once, taking one ASCII byte or one whole sequence measured by utf8::SequenceAt
 * at a time, and appends its JSON form; every branch moves `at` forward, so the loop ends on any
 * input.
 */
#include "core/json_string.h"

#include <cstdio>

#include "core/utf8.h"

namespace pixanote {

namespace {

void AppendEscapedCodePoint(std::string& out, unsigned codePoint) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", codePoint);
    out += escaped;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    out.reserve(bytes.size() + 2);
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        if (c < 0x80) {
            ++at;
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20 || c == 0x7F)
                        AppendEscapedCodePoint(out, c);
                    else
                        out += static_cast<char>(c);
            }
            continue;
        }
        char32_t codePoint = 0;
        const size_t length = utf8::SequenceAt(bytes, at, codePoint);
        if (length == 0) {
            out += "\\ufffd";
            ++at;
            continue;
        }
        if (codePoint <= 0x9F)
            AppendEscapedCodePoint(out, codePoint);
        else
            out.append(bytes.substr(at, length));
        at += length;
    }
    out += '"';
    return out;
}

}  // namespace pixanote
