/*
 * Checks which folder ConfigFolderFrom picks from two strings and what MakeFolder returns for new,
 * existing and blocked paths. The first gets its values as arguments, so its test need not touch
 * the process environment.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/temp_folder.h"

namespace pixanote::fs {
namespace {

using fixtures::TempFolder;
using fixtures::WriteBytes;

#ifndef _WIN32
// An empty or relative xdgConfigHome counts as unset, so "cfg" with home "/home/u/" gives
// "/home/u/.config", with a single slash between the parts. If home is relative or null as well,
// the result is empty.
TEST(ConfigFolderFrom, TakesXdgConfigHomeThenHomeAndIgnoresRelativeFolders) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        std::string expected;
    } cases[] = {
        {.xdgConfigHome = "/cfg", .home = "/home/u", .expected = "/cfg"},
        {.xdgConfigHome = "/cfg/", .home = "/home/u", .expected = "/cfg"},
        {.xdgConfigHome = nullptr, .home = "/home/u", .expected = "/home/u/.config"},
        {.xdgConfigHome = "", .home = "/home/u", .expected = "/home/u/.config"},
        {.xdgConfigHome = "cfg", .home = "/home/u/", .expected = "/home/u/.config"},
        {.xdgConfigHome = nullptr, .home = "/", .expected = "/.config"},
        {.xdgConfigHome = nullptr, .home = "home/u", .expected = ""},
        {.xdgConfigHome = nullptr, .home = nullptr, .expected = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdgConfigHome ? c.xdgConfigHome : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(ConfigFolderFrom(c.xdgConfigHome, c.home), c.expected);
    }
}
#endif

TEST(MakeFolder, MakesOneFolderAndTakesAnExistingOneButNotAFile) {
    TempFolder dir;
    EXPECT_EQ(MakeFolder(dir / "new"), 0);
    EXPECT_TRUE(IsExistingFolder(dir / "new"));
    EXPECT_EQ(MakeFolder(dir / "new"), 0);
    WriteBytes(dir / "file", "x");
    EXPECT_NE(MakeFolder(dir / "file"), 0);
    // The parent is not there, and MakeFolder makes one level only.
    EXPECT_NE(MakeFolder(dir / "missing/below"), 0);
}

}  // namespace
}  // namespace pixanote::fs
