/*
 * Checks which path the settings file gets and what happens when a session writes to it.
 * SettingsPathFor takes the executable's path and a flag that chooses between the executable's
 * folder and the user's configuration folder. A SettingsSession is then opened on such a path,
 * loaded and saved, in that order, and may create missing folders on the way. The tests on Unix
 * modes, error texts and environment variables are left out on Windows, which has a path test of
 * its own.
 */
#include "settings/settings_location.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "formats/app_state.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "settings/settings_session.h"
#include "tests/support/failure_of.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FailureOf;
using fixtures::MakeFolder;
using fixtures::ReadBytes;
using fixtures::ScopedEnvironment;
using fixtures::TempFolder;
using fixtures::WriteBytes;

#ifndef _WIN32
TEST(SettingsPathFor, PortableIsBesideTheExecutableAndXdgFollowsTheEnvironment) {
    TempFolder config;
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().c_str());
    // This folder need not exist: the path is only put together here, and nothing is opened or
    // created.
    ScopedEnvironment home("HOME", "/nonexistent-home");
    EXPECT_EQ(SettingsPathFor("/opt/pixanote/bin/pixanote", false),
              "/opt/pixanote/bin/pixanote.ini");
    EXPECT_EQ(SettingsPathFor("/usr/bin/pixanote", true), config / "pixanote/pixanote.ini");

    // With no value for XDG_CONFIG_HOME the path falls back to ".config" under HOME, which had no
    // say while the variable was set.
    ScopedEnvironment noXdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(SettingsPathFor("/usr/bin/pixanote", true),
              "/nonexistent-home/.config/pixanote/pixanote.ini");
}

// With no absolute path for the executable (its own could not be read), never the current
// folder: the user's folder, or no file at all.
TEST(SettingsPathFor, AnExecutableOfUnknownPlaceUsesTheUsersFolderOrNone) {
    TempFolder config;
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().c_str());
    // The flag makes no difference here. A file beside "" or "pixanote" would be relative to the
    // current folder, so even the portable form goes to the user's folder.
    for (const bool xdgBuild : {false, true}) {
        EXPECT_EQ(SettingsPathFor("", xdgBuild), config / "pixanote/pixanote.ini");
        EXPECT_EQ(SettingsPathFor("pixanote", xdgBuild), config / "pixanote/pixanote.ini");
    }
    // No user folder either: no settings file, read or written.
    AppState state;
    WindowPlace place;
    // The empty path is handed over directly, not worked out from the environment. Load must then
    // leave the options at their defaults.
    SettingsSession none("", true);
    none.Load(state, place, "");
    EXPECT_EQ(state.conversionOptions, ConversionOptions{});
    EXPECT_EQ(state.programFolder, "");
    none.Save(state, place);  // writes nothing, and does not fail
}

TEST(SettingsPathFor, PortableFollowsTheExecutablesName) {
    struct Case {
        const char* exe;
        const char* ini;
    };
    // Only the last extension of the file name is replaced, so "pixanote.tar.gz" gives
    // "pixanote.tar.ini". A name without a dot gets ".ini" added, and the dot in the folder "x.d"
    // does not count as one.
    const Case cases[] = {
        {.exe = "/opt/x/pixanote", .ini = "/opt/x/pixanote.ini"},
        {.exe = "/opt/x/pixanote.bin", .ini = "/opt/x/pixanote.ini"},
        {.exe = "/opt/x/my-copy", .ini = "/opt/x/my-copy.ini"},
        {.exe = "/opt/x.d/pixanote", .ini = "/opt/x.d/pixanote.ini"},
        {.exe = "/opt/x/pixanote.tar.gz", .ini = "/opt/x/pixanote.tar.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        EXPECT_EQ(SettingsPathFor(c.exe, false), c.ini);
    }
}
#endif  // _WIN32

#ifdef _WIN32
TEST(WindowsSettings, LiveBesideTheExeOrInTheRoamingApplicationData) {
    EXPECT_EQ(SettingsPathFor("C:\\Tools\\Pixanote\\pixanote.exe", false),
              "C:\\Tools\\Pixanote\\pixanote.ini");
    const std::string appData = fs::UserConfigFolder();
    // The folder differs from user to user, so the expected path is built from it; an empty one
    // would make the last comparison meaningless.
    ASSERT_FALSE(appData.empty());
    EXPECT_TRUE(fs::IsExistingFolder(appData)) << appData;
    EXPECT_EQ(SettingsPathFor("C:\\Program Files\\Pixanote\\pixanote.exe", true),
              appData + "\\Pixanote\\pixanote.ini");
}
#endif  // _WIN32

class XdgSessionTest : public ::testing::Test {
protected:
    // Saves the defaults of a first start to `ini`, as the window's close does.
    static void LoadAndSave(const std::string& ini, bool makeFolder = true) {
        // Each call starts with a new session and new state, so a second call knows of the first
        // only through the file on disk.
        SettingsSession session(ini, makeFolder);
        AppState state;
        WindowPlace place;
        session.Load(state, place, "/usr/bin/pixanote");
        session.Save(state, place);
    }
    // GoogleTest builds the fixture anew for each test, so no test sees the folders or modes
    // another one left.
    TempFolder home;
};

#ifndef _WIN32
TEST_F(XdgSessionTest, TheFirstCloseCreatesTheMissingFoldersForTheOwnerAlone) {
    const std::string ini = home / ".config/pixanote/pixanote.ini";
    LoadAndSave(ini);
    for (const char* folder : {".config", ".config/pixanote"}) {
        SCOPED_TRACE(folder);
        struct stat st {};
        ASSERT_EQ(stat((home / folder).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file type bits. The outer ".config" must be private too, not just the
        // innermost folder.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // The same file as a portable copy writes beside itself.
    LoadAndSave(home / "pixanote.ini", /*makeFolder=*/false);
    // Both calls pass the same executable path to Load, so the two files can be compared byte for
    // byte.
    EXPECT_EQ(ReadBytes(ini), ReadBytes(home / "pixanote.ini"));
    // The next run finds the folders there and writes the file again.
    LoadAndSave(ini);
    // This run loads the file the first one saved, so equal bytes also show that loading and
    // saving again changes nothing.
    EXPECT_EQ(ReadBytes(ini), ReadBytes(home / "pixanote.ini"));
}
#endif  // _WIN32

#ifndef _WIN32
TEST_F(XdgSessionTest, AFolderThatCannotBeMadeIsACannotCreateFileFailure) {
    // A plain file where a folder is needed makes the system refuse any path below it with "Not a
    // directory". The failure still names the settings file, not the folder that could not be
    // made.
    WriteBytes(home / ".config", "a file in the way");
    const std::string ini = home / ".config/pixanote/pixanote.ini";
    EXPECT_EQ(FailureOf([&] { LoadAndSave(ini); }),
              "Cannot create file \"" + ini + "\". Not a directory");
    EXPECT_EQ(ReadBytes(home / ".config"), "a file in the way");
}
#endif  // _WIN32

#ifndef _WIN32
TEST_F(XdgSessionTest, AFolderWithoutWritePermissionIsACannotCreateFileFailure) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    MakeFolder(home / ".config");
    // Mode 0500 takes away only the owner's right to write: ".config" can still be searched, so
    // the failure comes from making "pixanote" in it, and the Exists check below can look inside.
    ASSERT_EQ(chmod((home / ".config").c_str(), 0500), 0);
    const std::string ini = home / ".config/pixanote/pixanote.ini";
    EXPECT_EQ(FailureOf([&] { LoadAndSave(ini); }),
              "Cannot create file \"" + ini + "\". Permission denied");
    EXPECT_FALSE(Exists(home / ".config/pixanote"));
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
