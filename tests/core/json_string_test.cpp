/*
 * Runs a table of byte strings through JsonString and compares the quoted JSON text that comes
 * back, from plain names over control characters to broken UTF-8.
 */
#include "core/json_string.h"

#include <string>

#include <gtest/gtest.h>

namespace pixanote {
namespace {

// Bytes that form no valid UTF-8 become one replacement character apiece: the overlong pair and
// the three surrogate bytes give five.
TEST(JsonString, EscapesWhatJsonMustAndKeepsValidUtf8) {
    struct Case {
        const char* name;
        // A std::string with an explicit length can carry a NUL. The C1 literal is split because
        // "\x9b31" would read on as one longer hex escape.
        std::string bytes;
        std::string json;
    } cases[] = {
        {.name = "plain", .bytes = "wall.tga", .json = "\"wall.tga\""},
        {.name = "quote and backslash", .bytes = "a\"b\\c", .json = "\"a\\\"b\\\\c\""},
        {.name = "line breaks and tab", .bytes = "a\r\nb\tc", .json = "\"a\\r\\nb\\tc\""},
        {.name = "other C0 controls and DEL",
         .bytes = std::string("\x1b[2J\x01\x7f", 6),
         .json = "\"\\u001b[2J\\u0001\\u007f\""},
        {.name = "NUL", .bytes = std::string("a\0b", 3), .json = "\"a\\u0000b\""},
        {.name = "C1 control as UTF-8",
         .bytes = "\xc2\x9b"
                  "31m",
         .json = "\"\\u009b31m\""},
        {.name = "valid UTF-8 of two, three and four bytes",
         .bytes = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x82",
         .json = "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x82\""},
        {.name = "stray bytes", .bytes = "\x9b\xff\xc3", .json = "\"\\ufffd\\ufffd\\ufffd\""},
        {.name = "overlong and surrogate forms",
         .bytes = "\xc0\xaf\xed\xa0\x80",
         .json = "\"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonString(c.bytes), c.json);
    }
}

}  // namespace
}  // namespace pixanote
