/*
 * Pins the exact wording, number and order of the warnings that the lint rules give for a file
 * name, a pair of dimensions and an image of one colour. The first two return a list, compared
 * whole with a table's row, so an extra, missing or reordered line fails; the last returns a
 * single text. The rules take plain names and numbers, so no image is built or opened here.
 */
#include "descriptor/lint_rules.h"

#include <gtest/gtest.h>

namespace pixanote {
namespace {

const std::string kCharacters =
    ": Trainz takes only ASCII letters, digits, space and - & , + ' . _ $ ( ) ~ in file names";
const std::string kStart = ": Trainz refuses file names that start with a space, a dot or ~";

TEST(FileNameWarnings, EachRuleHasItsLine) {
    // A name can break several rules, and its lines come in the order characters, start, end, as
    // the row with a dot, an accented letter and a space shows. Only the first refused character
    // is named: "a#b!.bmp" reports # and not !. A whole UTF-8 sequence is quoted as a character,
    // while a control byte or a lead byte without its continuation is given in hex.
    const struct {
        const char* name;
        std::vector<std::string> warnings;
    } cases[] = {
        {"Wall_(1) & co's,+$~.-.tga", {}},
        {"wall .tga", {}},  // a space before the extension: the name still ends in a letter
        {"caf\xC3\xA9.tga", {"\"caf\xC3\xA9.tga\" holds \"\xC3\xA9\"" + kCharacters}},
        {"a#b!.bmp", {"\"a#b!.bmp\" holds \"#\"" + kCharacters}},
        {"tab\there.bmp", {"\"tab\there.bmp\" holds byte 0x09" + kCharacters}},
        {"cut\xC3.bmp", {"\"cut\xC3.bmp\" holds byte 0xC3" + kCharacters}},
        {".wall.tga", {"\".wall.tga\" starts with a dot" + kStart}},
        {" wall.tga", {"\" wall.tga\" starts with a space" + kStart}},
        {"~wall.tga", {"\"~wall.tga\" starts with ~" + kStart}},
        {"wall.tga ", {"\"wall.tga \" ends with a space, which Trainz refuses in file names"}},
        {".\xC3\xA9 ",
         {"\".\xC3\xA9 \" holds \"\xC3\xA9\"" + kCharacters,
          "\".\xC3\xA9 \" starts with a dot" + kStart,
          "\".\xC3\xA9 \" ends with a space, which Trainz refuses in file names"}},
        {"", {"the file name is empty, which Trainz refuses"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileNameWarnings(c.name), c.warnings);
    }
}

TEST(DimensionWarnings, EachRuleHasItsLine) {
    // Follows "the width" or "the height" when one side alone is at fault; with both at fault the
    // sentence is built differently, so those rows spell it out.
    const std::string powers = " is not a power of two (2, 4, ... 1024, 2048)";
    // A side of 1 passes as a power of two. The ratio may be exactly 8 (2048 / 256) but not 16
    // (1024 / 64). An empty image gets that one line and no other, though 0 is no power of two.
    // Otherwise the order is power of two, size, ratio.
    const struct {
        uint64_t width, height;
        std::vector<std::string> warnings;
    } cases[] = {
        {1, 1, {}},
        {2048, 2048, {}},
        {2048, 256, {}},  // exactly 8 times
        {256, 2048, {}},
        {1000, 512, {"1000 x 512 pixels: the width" + powers}},
        {512, 1000, {"512 x 1000 pixels: the height" + powers}},
        {300, 200, {"300 x 200 pixels: neither side is a power of two (2, 4, ... 1024, 2048)"}},
        {4096, 4096, {"4096 x 4096 pixels: larger than the 2048 x 2048 Trainz takes"}},
        {1024,
         64,
         {"1024 x 64 pixels: the long side is more than 8 times the short one, which Trainz "
          "refuses"}},
        {4096,
         1,
         {"4096 x 1 pixels: larger than the 2048 x 2048 Trainz takes",
          "4096 x 1 pixels: the long side is more than 8 times the short one, which Trainz "
          "refuses"}},
        {0, 16, {"0 x 16 pixels: the image is empty"}},
        {65535,
         65535,
         {"65535 x 65535 pixels: neither side is a power of two (2, 4, ... 1024, 2048)",
          "65535 x 65535 pixels: larger than the 2048 x 2048 Trainz takes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(DimensionWarnings(c.width, c.height), c.warnings);
    }
}

// The limit is on the product of the sides: 8 x 8 is 64 and still a mild warning, 1 x 65 is one
// pixel more and refused.
TEST(UniformColourWarning, IsAnErrorAbove64Pixels) {
    EXPECT_EQ(UniformColourWarning(8, 8),
              "8 x 8 pixels, all one colour: Trainz warns about a texture without detail");
    EXPECT_EQ(UniformColourWarning(1, 65),
              "1 x 65 pixels, all one colour: Trainz refuses a texture of one colour above 64 "
              "pixels (trainz-build above 3.5); make it 8 x 8 or give it detail");
}

}  // namespace
}  // namespace pixanote
