#include "descriptor/descriptor_difference.h"

#include <gtest/gtest.h>

namespace pixanote {
namespace {

constexpr const char* kBmp = "Primary=a.bmp\r\nTile=st\r\n";
constexpr const char* kMasked = "Primary=a.tga\r\nAlpha=a.tga\r\nTile=st\r\nAlphaHint=masked\r\n";

TEST(DescribeDifference, SaysWhatDiffersInTheWordsOfTheFile) {
    struct Case {
        const char* name;
        std::string expected;
        std::string actual;
        std::string description;
    } cases[] = {
        {"other alpha hint", kMasked,
         "Primary=a.tga\r\nAlpha=a.tga\r\nTile=st\r\nAlphaHint=semitransparent\r\n",
         "AlphaHint=masked expected, file says semitransparent"},
        {"name in other case", kBmp, "Primary=A.BMP\r\nTile=st\r\n",
         "Primary=a.bmp expected, file says A.BMP"},
        {"alpha lines missing", kMasked, "Primary=a.tga\r\nTile=st\r\n",
         "Alpha=a.tga expected, file has no Alpha line; "
         "AlphaHint=masked expected, file has no AlphaHint line"},
        {"alpha lines of an image that has no alpha now", kBmp,
         "Primary=a.bmp\r\nAlpha=a.bmp\r\nTile=st\r\nAlphaHint=masked\r\n",
         "Alpha=a.bmp not expected; AlphaHint=masked not expected"},
        {"a line of someone else's", kBmp, "Primary=a.bmp\r\nTile=st\r\nMipmaps=0\r\n",
         "file has other lines"},
        {"an empty line", kBmp, "Primary=a.bmp\r\n\r\nTile=st\r\n", "file has other lines"},
        {"a line twice", kBmp, "Primary=a.bmp\r\nTile=st\r\nTile=st\r\n", "Tile line repeated"},
        {"another order", kBmp, "Tile=st\r\nPrimary=a.bmp\r\n", "lines in another order"},
        {"LF line ends", kBmp, "Primary=a.bmp\nTile=st\n", "lines end in LF instead of CR LF"},
        {"one LF line end", kBmp, "Primary=a.bmp\nTile=st\r\n",
         "some lines end in LF instead of CR LF"},
        {"no last line end", kBmp, "Primary=a.bmp\r\nTile=st", "last line has no line end"},
        {"a CR alone at the end", kBmp, "Primary=a.bmp\r\nTile=st\r",
         "Tile=st expected, file says st\r; last line has no line end"},
        {"byte-order mark", kBmp, "\xEF\xBB\xBFPrimary=a.bmp\r\nTile=st\r\n",
         "file starts with a byte-order mark"},
        {"only a byte-order mark", kBmp, "\xEF\xBB\xBF",
         "file starts with a byte-order mark; Primary=a.bmp expected, file has no Primary line; "
         "Tile=st expected, file has no Tile line"},
        {"empty", kBmp, "", "file is empty"},
        {"a long value is cut", kBmp, "Primary=" + std::string(100, 'x') + "\r\nTile=st\r\n",
         "Primary=a.bmp expected, file says " + std::string(60, 'x') + "..."},
        {"several at once", kMasked, "Primary=a.tga\nTile=st\nAlphaHint=none\nx\n",
         "Alpha=a.tga expected, file has no Alpha line; AlphaHint=masked expected, file says "
         "none; file has other lines; lines end in LF instead of CR LF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeDifference(c.expected, c.actual), c.description);
    }
}

}  // namespace
}  // namespace pixanote
