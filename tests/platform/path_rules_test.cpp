#include "platform/path_rules.h"

#include <gtest/gtest.h>

namespace pixanote::path {
namespace {

TEST(PathRules, SplitsAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/routes/Wall.BMP", "/routes/", "Wall.BMP", ".BMP"},
        {"wall.bmp", "", "wall.bmp", ".bmp"},
        {"/a.b/noext", "/a.b/", "noext", ""},
        {"/a//b.tga", "/a//", "b.tga", ".tga"},
        {"/folder/", "/folder/", "", ""},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
        {".hidden", "", ".hidden", ".hidden"},
        {"C:wall.bmp", "", "C:wall.bmp", ".bmp"},  // no drive letters here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.name);
        EXPECT_EQ(ExtensionOf(c.path), c.extension);
    }
}

TEST(PathRules, LowerCasesOnlyAsciiLetters) {
    EXPECT_EQ(LowerAscii(".TGA"), ".tga");
    EXPECT_EQ(LowerAscii("\xC3\x89.JpG"), "\xC3\x89.jpg");  // other bytes untouched
}

TEST(PathRules, DescriptorPathCutsExactlyFourBytes) {
    EXPECT_EQ(DescriptorPathFor("/routes/Wall.BMP"), "/routes/Wall.texture.txt");
    EXPECT_EQ(DescriptorPathFor("/assets/photo.jpeg"), "/assets/photo..texture.txt");
    EXPECT_EQ(DescriptorPathFor("/a/wall"), "/a/.texture.txt");
    EXPECT_EQ(DescriptorPathFor("abc"), ".texture.txt");
}

TEST(PathRules, ReplacesOrAppendsTheExtension) {
    EXPECT_EQ(ReplaceExtension("/opt/pix/pixanote.exe", ".ini"), "/opt/pix/pixanote.ini");
    EXPECT_EQ(ReplaceExtension("/opt/pix.d/pixanote", ".ini"), "/opt/pix.d/pixanote.ini");
}

TEST(PathRules, AbsolutePathKeepsAbsolutePathsAndPrefixesTheCurrentFolder) {
    EXPECT_EQ(AbsolutePath("/x/y"), "/x/y");
    std::string relative = AbsolutePath("x.texture.txt");
    ASSERT_FALSE(relative.empty());
    EXPECT_EQ(relative.front(), '/');
    EXPECT_EQ(FileNamePart(relative), "x.texture.txt");
}

}  // namespace
}  // namespace pixanote::path
