/*
 * Compares pairs of descriptor texts, the expected one and the one found in the file, with the
 * sentence DescribeDifference makes of them. The table goes from a differing value through
 * missing, extra, repeated and reordered lines to line ends and a byte-order mark. Several
 * findings are joined by semicolons in a fixed order, so the rows with more than one finding also
 * pin that order.
 */
#include "descriptor/descriptor_difference.h"

#include <gtest/gtest.h>

namespace pixanote {
namespace {

// Two lines for an image without alpha, each ended by CR LF; the rows change one thing at a time
// against this text or the next.
constexpr const char* kBmp = "Primary=a.bmp\r\nTile=st\r\n";
// The same for an image with alpha, which adds the Alpha and AlphaHint lines.
constexpr const char* kMasked = "Primary=a.tga\r\nAlpha=a.tga\r\nTile=st\r\nAlphaHint=masked\r\n";

// Values are compared with regard to case, so A.BMP differs from a.bmp. An empty file gets one
// short remark, while a file holding just a byte-order mark has its missing lines named one by
// one.
TEST(DescribeDifference, SaysWhatDiffersInTheWordsOfTheFile) {
    struct Case {
        const char* name;
        std::string expected;
        // A CR without LF at the end of the file belongs to the value, so "Tile=st\r" is reported
        // as "st\r" and as lacking its line end.
        std::string actual;
        // The whole sentence is compared, so any change of wording shows here. A value from the
        // file is cut after 60 characters and gets three dots: of 100 x's, 60 are shown.
        std::string description;
    } cases[] = {
        {.name = "other alpha hint",
         .expected = kMasked,
         .actual = "Primary=a.tga\r\nAlpha=a.tga\r\nTile=st\r\nAlphaHint=semitransparent\r\n",
         .description = "AlphaHint=masked expected, file says semitransparent"},
        {.name = "name in other case",
         .expected = kBmp,
         .actual = "Primary=A.BMP\r\nTile=st\r\n",
         .description = "Primary=a.bmp expected, file says A.BMP"},
        {.name = "alpha lines missing",
         .expected = kMasked,
         .actual = "Primary=a.tga\r\nTile=st\r\n",
         .description = "Alpha=a.tga expected, file has no Alpha line; "
                        "AlphaHint=masked expected, file has no AlphaHint line"},
        {.name = "alpha lines of an image that has no alpha now",
         .expected = kBmp,
         .actual = "Primary=a.bmp\r\nAlpha=a.bmp\r\nTile=st\r\nAlphaHint=masked\r\n",
         .description = "Alpha=a.bmp not expected; AlphaHint=masked not expected"},
        {.name = "a line of someone else's",
         .expected = kBmp,
         .actual = "Primary=a.bmp\r\nTile=st\r\nMipmaps=0\r\n",
         .description = "file has other lines"},
        {.name = "an empty line",
         .expected = kBmp,
         .actual = "Primary=a.bmp\r\n\r\nTile=st\r\n",
         .description = "file has other lines"},
        {.name = "a line twice",
         .expected = kBmp,
         .actual = "Primary=a.bmp\r\nTile=st\r\nTile=st\r\n",
         .description = "Tile line repeated"},
        {.name = "another order",
         .expected = kBmp,
         .actual = "Tile=st\r\nPrimary=a.bmp\r\n",
         .description = "lines in another order"},
        {.name = "LF line ends",
         .expected = kBmp,
         .actual = "Primary=a.bmp\nTile=st\n",
         .description = "lines end in LF instead of CR LF"},
        {.name = "one LF line end",
         .expected = kBmp,
         .actual = "Primary=a.bmp\nTile=st\r\n",
         .description = "some lines end in LF instead of CR LF"},
        {.name = "no last line end",
         .expected = kBmp,
         .actual = "Primary=a.bmp\r\nTile=st",
         .description = "last line has no line end"},
        {.name = "a CR alone at the end",
         .expected = kBmp,
         .actual = "Primary=a.bmp\r\nTile=st\r",
         .description = "Tile=st expected, file says st\r; last line has no line end"},
        {.name = "byte-order mark",
         .expected = kBmp,
         .actual = "\xEF\xBB\xBFPrimary=a.bmp\r\nTile=st\r\n",
         .description = "file starts with a byte-order mark"},
        {.name = "only a byte-order mark",
         .expected = kBmp,
         .actual = "\xEF\xBB\xBF",
         .description = "file starts with a byte-order mark; Primary=a.bmp expected, file has no "
                        "Primary line; "
                        "Tile=st expected, file has no Tile line"},
        {.name = "empty", .expected = kBmp, .actual = "", .description = "file is empty"},
        {.name = "a long value is cut",
         .expected = kBmp,
         .actual = "Primary=" + std::string(100, 'x') + "\r\nTile=st\r\n",
         .description = "Primary=a.bmp expected, file says " + std::string(60, 'x') + "..."},
        {.name = "several at once",
         .expected = kMasked,
         .actual = "Primary=a.tga\nTile=st\nAlphaHint=none\nx\n",
         .description =
             "Alpha=a.tga expected, file has no Alpha line; AlphaHint=masked expected, file says "
             "none; file has other lines; lines end in LF instead of CR LF"},
    };
    // Rows are independent; the trace names the failing one and the rest still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeDifference(c.expected, c.actual), c.description);
    }
}

}  // namespace
}  // namespace pixanote
