// The settings file in a folder that takes no new files: the close fails with the file's full
// path and leaves the folder exactly as it was.

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "settings/settings_session.h"
#include "tests/support/folder_listing.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FilesIn;
using fixtures::MakeFolder;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;

TEST(SettingsInAReadOnlyFolder, FailToBeCreatedAndLeaveTheFolderAsItWas) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    // The folder's mode bars new names in it, not writes to a file already there. The save must
    // fail in both cases, so an old settings file may not simply be overwritten in place.
    for (bool hasOldFile : {false, true}) {
        SCOPED_TRACE(hasOldFile ? "an old settings file" : "no settings file yet");
        TempFolder dir;
        MakeFolder(dir / "program");
        const std::string ini = dir / "program/pixanote.ini";
        if (hasOldFile)
            WriteBytes(ini, "[Position]\r\nLeft=1\r\n");
        // Mode 0555 still lets the folder be listed and searched, which Load and FilesIn need. It
        // is set only after the old file is written, since that file could not be created
        // afterwards.
        ASSERT_EQ(chmod((dir / "program").c_str(), 0555), 0);
        const auto before = FilesIn(dir / "program");

        AppState state;
        WindowPlace place;
        SettingsSession session(ini);
        session.Load(state, place, dir / "program/pixanote");
        place.left = 2;
        // This text stays if Save throws nothing, so a save that wrongly succeeds fails the
        // comparison below.
        std::string message = "(no failure)";
        try {
            session.Save(state, place);
        } catch (const OperationFailure& failure) {
            message = failure.what();
        }
        EXPECT_EQ(message, "Cannot create file \"" + ini + "\". Permission denied");
        // A temporary file left behind by the failed save would show up here as an extra name.
        EXPECT_EQ(FilesIn(dir / "program"), before);
    }
}

}  // namespace
}  // namespace pixanote
