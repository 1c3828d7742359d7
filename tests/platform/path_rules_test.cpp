/*
 * Checks the path helpers as rules on text: tables pair an input with the exact result, and the
 * paths in them need not exist. Rows and whole tests differ by platform, because on Windows the
 * backslash and the drive colon divide a path, while elsewhere only "/" does and the other two are
 * ordinary characters of a name. The only outside state is the working folder, from which
 * AbsolutePath completes a relative path, so those results are checked by their properties and not
 * by their full text.
 */
#include "platform/path_rules.h"

#include <string>

#include <gtest/gtest.h>

#include "core/ascii_case.h"

namespace pixanote::path {
namespace {

// In each row folder and name joined give back the path, so nothing is lost or normalised by
// splitting. The extension runs from the last dot of the name only: "/a.b/noext" has none although
// its folder has a dot, and for ".hidden" it is the whole name.
TEST(PathRules, SplitsAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
#ifdef _WIN32
        {.path = "C:\\routes\\Wall.BMP",
         .folder = "C:\\routes\\",
         .name = "Wall.BMP",
         .extension = ".BMP"},
        // the drive's own current folder
        {.path = "C:wall.bmp", .folder = "C:", .name = "wall.bmp", .extension = ".bmp"},
        {.path = "\\\\server\\share\\a.tga",
         .folder = "\\\\server\\share\\",
         .name = "a.tga",
         .extension = ".tga"},
        {.path = "C:\\a\\\\b.tga", .folder = "C:\\a\\\\", .name = "b.tga", .extension = ".tga"},
        // "/" separates only once made native
        {.path = "C:/a/b.tga", .folder = "C:", .name = "/a/b.tga", .extension = ".tga"},
        {.path = "a.b\\noext", .folder = "a.b\\", .name = "noext", .extension = ""},
#else
        {.path = "/routes/Wall.BMP", .folder = "/routes/", .name = "Wall.BMP", .extension = ".BMP"},
        {.path = "/a.b/noext", .folder = "/a.b/", .name = "noext", .extension = ""},
        {.path = "/a//b.tga", .folder = "/a//", .name = "b.tga", .extension = ".tga"},
        {.path = "/folder/", .folder = "/folder/", .name = "", .extension = ""},
        // no drive letters here
        {.path = "C:wall.bmp", .folder = "", .name = "C:wall.bmp", .extension = ".bmp"},
        {.path = "a\\b.tga", .folder = "", .name = "a\\b.tga", .extension = ".tga"},
#endif
        {.path = "wall.bmp", .folder = "", .name = "wall.bmp", .extension = ".bmp"},
        {.path = "archive.tar.gz", .folder = "", .name = "archive.tar.gz", .extension = ".gz"},
        {.path = ".hidden", .folder = "", .name = ".hidden", .extension = ".hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.name);
        EXPECT_EQ(ExtensionOf(c.path), c.extension);
    }
}

// Separators are taken off the end until one character is left, so "///" becomes "/" and not an
// empty string, which would no longer mean the root. An empty path stays empty.
TEST(PathRules, DropsTrailingSeparatorsButKeepsTheRoot) {
    struct Case {
        const char* path;
        const char* trimmed;
    } cases[] = {
#ifdef _WIN32
        {.path = "C:\\a\\b\\\\", .trimmed = "C:\\a\\b"},
        {.path = "C:\\", .trimmed = "C:"},  // a ':' is never removed
        {.path = "C:", .trimmed = "C:"},
        {.path = "\\\\server\\share\\", .trimmed = "\\\\server\\share"},
        {.path = "\\\\", .trimmed = "\\"},
        {.path = "C:\\a/", .trimmed = "C:\\a/"},  // "/" is no separator until made native
#else
        {.path = "/a/b//", .trimmed = "/a/b"}, {.path = "/", .trimmed = "/"},
        {.path = "///", .trimmed = "/"},       {.path = "a/", .trimmed = "a"},
        {.path = "C:/", .trimmed = "C:"},
#endif
        {.path = "", .trimmed = ""},
        {.path = "a", .trimmed = "a"},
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
    // The two characters are a capital and a small accented e. Their last bytes differ by 0x20,
    // just as 'A' and 'a' do, so folding that looked at this bit alone would wrongly match them.
    EXPECT_FALSE(ascii::SameFolded("\xC3\x89", "\xC3\xA9"));
}

// The cut goes by length and not by the dot. ".BMP" disappears exactly, "photo.jpeg" loses "jpeg"
// and keeps its dot, and "/a/wall" loses its whole name.
TEST(PathRules, DescriptorPathCutsExactlyFourBytes) {
    EXPECT_EQ(DescriptorPathFor("/routes/Wall.BMP"), "/routes/Wall.texture.txt");
    EXPECT_EQ(DescriptorPathFor("/assets/photo.jpeg"), "/assets/photo..texture.txt");
    EXPECT_EQ(DescriptorPathFor("/a/wall"), "/a/.texture.txt");
    // Three bytes are fewer than the four to cut, so everything goes; an unchecked size minus four
    // would wrap round to a huge number.
    EXPECT_EQ(DescriptorPathFor("abc"), ".texture.txt");
}

TEST(PathRules, ReplacesOrAppendsTheExtension) {
    // The folder has a dot of its own on purpose. For "pixanote", which has no extension, a search
    // for the last dot of the whole path would find the one in "pix.d" and cut the name off.
    const std::string folder = std::string("opt") + kSeparator + "pix.d" + kSeparator;
    EXPECT_EQ(ReplaceExtension(folder + "pixanote.exe", ".ini"), folder + "pixanote.ini");
    EXPECT_EQ(ReplaceExtension(folder + "pixanote", ".ini"), folder + "pixanote.ini");
}

// A shared beginning is not enough: "/repos/a.bmp" starts with "/repo", but no separator follows.
// Where the path does lie below, the whole run of separators goes, so "/repo//t/a.bmp" gives
// "t/a.bmp" and not "/t/a.bmp", which would read as absolute. The folder itself comes back
// unchanged, since nothing would be left of it, and so does any path when the folder is empty.
// Case has to match exactly.
TEST(PathRules, RelativeToTakesOffTheCurrentFolderOnlyWhereThePathLiesBelowIt) {
    struct Case {
        const char* path;
        const char* folder;
        const char* relative;
    } cases[] = {
        {.path = "/repo/t/a.bmp", .folder = "/repo", .relative = "t/a.bmp"},
        {.path = "/repo//t/a.bmp", .folder = "/repo", .relative = "t/a.bmp"},
        {.path = "/t/a.bmp", .folder = "/", .relative = "t/a.bmp"},
        {.path = "/repo", .folder = "/repo", .relative = "/repo"},
        {.path = "/repo/", .folder = "/repo", .relative = "/repo/"},
        {.path = "/repos/a.bmp", .folder = "/repo", .relative = "/repos/a.bmp"},
        {.path = "/Repo/a.bmp", .folder = "/repo", .relative = "/Repo/a.bmp"},
        {.path = "t/a.bmp", .folder = "/repo", .relative = "t/a.bmp"},
        {.path = "/repo/a.bmp", .folder = "", .relative = "/repo/a.bmp"},
#ifdef _WIN32
        {.path = "C:\\repo\\t\\a.bmp", .folder = "C:\\repo", .relative = "t\\a.bmp"},
        {.path = "C:\\repo/t/a.bmp", .folder = "C:\\repo", .relative = "t/a.bmp"},
        {.path = "C:\\t\\a.bmp", .folder = "C:\\", .relative = "t\\a.bmp"},
        {.path = "\\\\server\\share\\a.bmp", .folder = "\\\\server\\share", .relative = "a.bmp"},
        {.path = "C:\\repos\\a.bmp", .folder = "C:\\repo", .relative = "C:\\repos\\a.bmp"},
#else
        // a backslash belongs to the name here
        {.path = "/repo\\a.bmp", .folder = "/repo", .relative = "/repo\\a.bmp"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
        EXPECT_EQ(RelativeTo(c.path, c.folder), c.relative);
    }
}

#ifndef _WIN32
// In "/x/./y/../z.bmp" the "." is dropped and ".." takes back "y", leaving "/x/z.bmp". At the root
// ".." has nothing to take back, so "/../.." ends at "/". Only a whole part that is "." or ".."
// counts, which keeps ".hidden" and "..name", and a separator at the end of "/x//y/" survives.
TEST(PathRules, AbsolutePathResolvesDotsAndRunsOfSeparatorsByTheText) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {.path = "/x/y", .expected = "/x/y"},
        {.path = "/x/./y/../z.bmp", .expected = "/x/z.bmp"},
        {.path = "/x//y/", .expected = "/x/y/"},
        {.path = "/../..", .expected = "/"},
        {.path = "/x/y/..", .expected = "/x"},
        {.path = "/x/.hidden/..name", .expected = "/x/.hidden/..name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AbsolutePath(c.path), c.expected);
    }
    // The result begins with whatever the working folder is, so only what holds for any of them is
    // checked: it is absolute, the name is kept and no "." or ".." step remains.
    std::string relative = AbsolutePath("./sub/../x.texture.txt");
    ASSERT_TRUE(IsAbsolute(relative));
    EXPECT_EQ(FileNamePart(relative), "x.texture.txt");
    EXPECT_EQ(relative.find("/."), std::string::npos) << relative;
}
#else
// Windows strips trailing dots and blanks from names when it completes a path, so passing a path
// such as "C:\x\sub.." straight to the system would fail its row.
TEST(PathRules, AbsolutePathIsTheSystemsFullPath) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {.path = "C:\\x\\.\\y\\..\\z.bmp", .expected = "C:\\x\\z.bmp"},
        {.path = "C:\\x\\\\y\\", .expected = "C:\\x\\y\\"},
        {.path = "C:/x/y.tga", .expected = "C:\\x\\y.tga"},
        {.path = "\\\\server\\share\\a\\..\\b", .expected = "\\\\server\\share\\b"},
        // Names are kept as they stand, trailing dots and blanks included: the message names
        // the entry that was used. "." and ".." still step through folders.
        {.path = "C:\\x\\sub.\\a.texture.txt", .expected = "C:\\x\\sub.\\a.texture.txt"},
        {.path = "C:\\x\\sub \\a.texture.txt", .expected = "C:\\x\\sub \\a.texture.txt"},
        {.path = "C:\\x\\sub..", .expected = "C:\\x\\sub.."},
        {.path = "C:\\x\\...\\y", .expected = "C:\\x\\...\\y"},
        {.path = "C:\\x\\sub.\\..\\y.", .expected = "C:\\x\\y."},
        {.path = "C:/x/sub./.", .expected = "C:\\x\\sub."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AbsolutePath(c.path), c.expected);
    }
    std::string relative = AbsolutePath(".\\sub\\..\\x.texture.txt");
    ASSERT_TRUE(IsAbsolute(relative));
    EXPECT_EQ(FileNamePart(relative), "x.texture.txt");
}

// "Y:" means the current folder on that drive, and a separator after it would turn it into the
// drive's root. The exception covers just a letter and a colon: "1:" is no drive and gets its
// separator like any other folder.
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
    // A drive without a separator still depends on that drive's current folder, and a single
    // leading backslash depends on the current drive, so neither is absolute.
    EXPECT_FALSE(IsAbsolute("C:a"));
    EXPECT_FALSE(IsAbsolute("\\a"));
    EXPECT_FALSE(IsAbsolute("a\\b"));
}
#endif

}  // namespace
}  // namespace pixanote::path
