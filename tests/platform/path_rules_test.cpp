#include "platform/path_rules.h"

#include <gtest/gtest.h>

#include "core/ascii_case.h"

namespace pixanote::path {
namespace {

TEST(PathRules, SplitsAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
#ifdef _WIN32
        {"C:\\routes\\Wall.BMP", "C:\\routes\\", "Wall.BMP", ".BMP"},
        {"C:wall.bmp", "C:", "wall.bmp", ".bmp"},  // the drive's own current folder
        {"\\\\server\\share\\a.tga", "\\\\server\\share\\", "a.tga", ".tga"},
        {"C:\\a\\\\b.tga", "C:\\a\\\\", "b.tga", ".tga"},
        {"C:/a/b.tga", "C:", "/a/b.tga", ".tga"},  // "/" separates only once made native
        {"a.b\\noext", "a.b\\", "noext", ""},
#else
        {"/routes/Wall.BMP", "/routes/", "Wall.BMP", ".BMP"},
        {"/a.b/noext", "/a.b/", "noext", ""},
        {"/a//b.tga", "/a//", "b.tga", ".tga"},
        {"/folder/", "/folder/", "", ""},
        {"C:wall.bmp", "", "C:wall.bmp", ".bmp"},  // no drive letters here
        {"a\\b.tga", "", "a\\b.tga", ".tga"},
#endif
        {"wall.bmp", "", "wall.bmp", ".bmp"},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
        {".hidden", "", ".hidden", ".hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.name);
        EXPECT_EQ(ExtensionOf(c.path), c.extension);
    }
}

TEST(PathRules, DropsTrailingSeparatorsButKeepsTheRoot) {
    struct Case {
        const char* path;
        const char* trimmed;
    } cases[] = {
#ifdef _WIN32
        {"C:\\a\\b\\\\", "C:\\a\\b"},
        {"C:\\", "C:"},  // a ':' is never removed
        {"C:", "C:"},
        {"\\\\server\\share\\", "\\\\server\\share"},
        {"\\\\", "\\"},
        {"C:\\a/", "C:\\a/"},  // "/" is no separator until made native
#else
        {"/a/b//", "/a/b"}, {"/", "/"}, {"///", "/"}, {"a/", "a"}, {"C:/", "C:"},
#endif
        {"", ""},
        {"a", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WithoutTrailingSeparators(c.path), c.trimmed);
    }
}

TEST(PathRules, LowerCasesOnlyAsciiLetters) {
    EXPECT_EQ(ascii::Lowered(".TGA"), ".tga");
    EXPECT_EQ(ascii::Lowered("\xC3\x89.JpG"), "\xC3\x89.jpg");  // other bytes untouched
    EXPECT_TRUE(ascii::SameFolded("DoBMPs", "dobmps"));
    EXPECT_FALSE(ascii::SameFolded("\xC3\x89", "\xC3\xA9"));
}

TEST(PathRules, DescriptorPathCutsExactlyFourBytes) {
    EXPECT_EQ(DescriptorPathFor("/routes/Wall.BMP"), "/routes/Wall.texture.txt");
    EXPECT_EQ(DescriptorPathFor("/assets/photo.jpeg"), "/assets/photo..texture.txt");
    EXPECT_EQ(DescriptorPathFor("/a/wall"), "/a/.texture.txt");
    EXPECT_EQ(DescriptorPathFor("abc"), ".texture.txt");
}

TEST(PathRules, ReplacesOrAppendsTheExtension) {
    const std::string folder = std::string("opt") + kSeparator + "pix.d" + kSeparator;
    EXPECT_EQ(ReplaceExtension(folder + "pixanote.exe", ".ini"), folder + "pixanote.ini");
    EXPECT_EQ(ReplaceExtension(folder + "pixanote", ".ini"), folder + "pixanote.ini");
}

#ifndef _WIN32
TEST(PathRules, AbsolutePathResolvesDotsAndRunsOfSeparatorsByTheText) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/x/y", "/x/y"},    {"/x/./y/../z.bmp", "/x/z.bmp"},
        {"/x//y/", "/x/y/"}, {"/../..", "/"},
        {"/x/y/..", "/x"},   {"/x/.hidden/..name", "/x/.hidden/..name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AbsolutePath(c.path), c.expected);
    }
    std::string relative = AbsolutePath("./sub/../x.texture.txt");
    ASSERT_TRUE(IsAbsolute(relative));
    EXPECT_EQ(FileNamePart(relative), "x.texture.txt");
    EXPECT_EQ(relative.find("/."), std::string::npos) << relative;
}
#else
TEST(PathRules, AbsolutePathIsTheSystemsFullPath) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\x\\.\\y\\..\\z.bmp", "C:\\x\\z.bmp"},
        {"C:\\x\\\\y\\", "C:\\x\\y\\"},
        {"C:/x/y.tga", "C:\\x\\y.tga"},
        {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
        // Names are kept as they stand, trailing dots and blanks included: the message names
        // the entry that was used. "." and ".." still step through folders.
        {"C:\\x\\sub.\\a.texture.txt", "C:\\x\\sub.\\a.texture.txt"},
        {"C:\\x\\sub \\a.texture.txt", "C:\\x\\sub \\a.texture.txt"},
        {"C:\\x\\sub..", "C:\\x\\sub.."},
        {"C:\\x\\...\\y", "C:\\x\\...\\y"},
        {"C:\\x\\sub.\\..\\y.", "C:\\x\\y."},
        {"C:/x/sub./.", "C:\\x\\sub."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AbsolutePath(c.path), c.expected);
    }
    std::string relative = AbsolutePath(".\\sub\\..\\x.texture.txt");
    ASSERT_TRUE(IsAbsolute(relative));
    EXPECT_EQ(FileNamePart(relative), "x.texture.txt");
}

TEST(PathRules, ABareDriveTakesNoSeparatorAsAFolderString) {
    EXPECT_EQ(FolderString("Y:"), "Y:");
    EXPECT_EQ(FolderString("y:"), "y:");
    EXPECT_EQ(FolderString("Y:\\"), "Y:\\\\");  // a root typed with its separator gets a second
    EXPECT_EQ(FolderString("Y:."), "Y:.\\");
    EXPECT_EQ(FolderString("Y:sub"), "Y:sub\\");
    EXPECT_EQ(FolderString("1:"), "1:\\");
}

TEST(PathRules, NativeSeparatorsAndAbsolutePathsOnWindows) {
    EXPECT_EQ(WithNativeSeparators("C:/routes/a.bmp"), "C:\\routes\\a.bmp");
    EXPECT_TRUE(IsAbsolute("C:\\a"));
    EXPECT_TRUE(IsAbsolute("c:/a"));
    EXPECT_TRUE(IsAbsolute("\\\\server\\share"));
    EXPECT_FALSE(IsAbsolute("C:a"));
    EXPECT_FALSE(IsAbsolute("\\a"));
    EXPECT_FALSE(IsAbsolute("a\\b"));
}
#endif

}  // namespace
}  // namespace pixanote::path
