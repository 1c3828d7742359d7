/*
 * Pins down the exact wording and order of the warnings about a file name, about an image's
 * dimensions and about a picture of one colour. The first two checks return a list, so each table
 * row gives the whole list it expects, and an extra, missing or reordered warning fails that row.
 * The one-colour check returns a single string and is compared directly. Sentence endings that
 * several rows share stand in constants, so a change of wording is followed here in one place.
 */
#include "lint/lint_rules.h"

#include <gtest/gtest.h>

namespace pixanote {
namespace {

// Ends the warning about a character outside this set. A name gets one such line, for the first
// offender: "a#b!.bmp" names "#" and says nothing of "!".
const std::string kCharacters =
    ": Trainz takes only ASCII letters, digits, space and - & , + ' . _ $ ( ) ~ in file names";
const std::string kStart = ": Trainz refuses file names that start with a space, a dot or ~";

// A whole UTF-8 character is quoted as it stands, while a control byte or a lead byte without its
// continuation is given in hex. One name can break several rules, and the lines then come in a
// fixed order: characters, start, end. The empty name gets its own line alone.
TEST(FileNameWarnings, EachRuleHasItsLine) {
    const struct {
        const char* name;
        std::vector<std::string> warnings;
    } cases[] = {
        {.name = "Wall_(1) & co's,+$~.-.tga", .warnings = {}},
        // a space before the extension: the name still ends in a letter
        {.name = "wall .tga", .warnings = {}},
        {.name = "caf\xC3\xA9.tga",
         .warnings = {"\"caf\xC3\xA9.tga\" holds \"\xC3\xA9\"" + kCharacters}},
        {.name = "a#b!.bmp", .warnings = {"\"a#b!.bmp\" holds \"#\"" + kCharacters}},
        {.name = "tab\there.bmp", .warnings = {"\"tab\there.bmp\" holds byte 0x09" + kCharacters}},
        {.name = "cut\xC3.bmp", .warnings = {"\"cut\xC3.bmp\" holds byte 0xC3" + kCharacters}},
        {.name = ".wall.tga", .warnings = {"\".wall.tga\" starts with a dot" + kStart}},
        {.name = " wall.tga", .warnings = {"\" wall.tga\" starts with a space" + kStart}},
        {.name = "~wall.tga", .warnings = {"\"~wall.tga\" starts with ~" + kStart}},
        {.name = "wall.tga ",
         .warnings = {"\"wall.tga \" ends with a space, which Trainz refuses in file names"}},
        {.name = ".\xC3\xA9 ",
         .warnings = {"\".\xC3\xA9 \" holds \"\xC3\xA9\"" + kCharacters,
                      "\".\xC3\xA9 \" starts with a dot" + kStart,
                      "\".\xC3\xA9 \" ends with a space, which Trainz refuses in file names"}},
        {.name = "", .warnings = {"the file name is empty, which Trainz refuses"}},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileNameWarnings(c.name), c.warnings);
    }
}

TEST(DimensionWarnings, EachRuleHasItsLine) {
    const std::string powers = " is not a power of two (2, 4, ... 1024, 2048)";
    // The rules add up where they are independent: 4096 x 1 is too large and too long, but both
    // sides are powers of two, since 1 counts as one. For 0 x 16 the line about the empty image
    // stands alone.
    const struct {
        uint64_t width, height;
        std::vector<std::string> warnings;
    } cases[] = {
        {.width = 1, .height = 1, .warnings = {}},
        {.width = 2048, .height = 2048, .warnings = {}},
        {.width = 2048, .height = 256, .warnings = {}},  // exactly 8 times
        {.width = 256, .height = 2048, .warnings = {}},
        {.width = 1000, .height = 512, .warnings = {"1000 x 512 pixels: the width" + powers}},
        {.width = 512, .height = 1000, .warnings = {"512 x 1000 pixels: the height" + powers}},
        {.width = 300,
         .height = 200,
         .warnings = {"300 x 200 pixels: neither side is a power of two (2, 4, ... 1024, 2048)"}},
        {.width = 4096,
         .height = 4096,
         .warnings = {"4096 x 4096 pixels: larger than the 2048 x 2048 Trainz takes"}},
        {.width = 1024,
         .height = 64,
         .warnings =
             {"1024 x 64 pixels: the long side is more than 8 times the short one, which Trainz "
              "refuses"}},
        {.width = 4096,
         .height = 1,
         .warnings =
             {"4096 x 1 pixels: larger than the 2048 x 2048 Trainz takes",
              "4096 x 1 pixels: the long side is more than 8 times the short one, which Trainz "
              "refuses"}},
        {.width = 0, .height = 16, .warnings = {"0 x 16 pixels: the image is empty"}},
        {.width = 65535,
         .height = 65535,
         .warnings = {"65535 x 65535 pixels: neither side is a power of two (2, 4, ... 1024, 2048)",
                      "65535 x 65535 pixels: larger than the 2048 x 2048 Trainz takes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(DimensionWarnings(c.width, c.height), c.warnings);
    }
}

TEST(UniformColourWarning, IsAnErrorAbove64Pixels) {
    // 8 x 8 is exactly 64 pixels and still gets the milder text; 1 x 65 is one pixel more and gets
    // the refusal.
    EXPECT_EQ(UniformColourWarning(8, 8),
              "8 x 8 pixels, all one colour: Trainz warns about a texture without detail");
    EXPECT_EQ(UniformColourWarning(1, 65),
              "1 x 65 pixels, all one colour: Trainz refuses a texture of one colour above 64 "
              "pixels (trainz-build above 3.5); make it 8 x 8 or give it detail");
}

}  // namespace
}  // namespace pixanote
