/*
 * Drives OpenFolder1Click with a fake user interface and a real temporary folder. Each test queues
 * a folder answer in ui, or none for a cancelled dialog, and then follows that answer: into
 * state.lastFolder as given, into the log with a separator added, and on to the scan, which obeys
 * state.conversionOptions.
 */
#include "app/commands/open_folder_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/app_state.h"
#include "tests/support/descriptor_text.h"
#include "tests/support/fake_ui.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FakeUserInterface;
using fixtures::PlainDescriptor;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;

using Lines = std::vector<std::string>;

class OpenFolderTest : public ::testing::Test {
protected:
    // A file or a folder below the chosen folder; `relative` uses "/".
    std::string At(const std::string& relative) const { return root + fixtures::Native(relative); }
    void Bmp(const std::string& relative) { WriteBytes(At(relative), "BM"); }
    void Folder(const std::string& relative) { fixtures::MakeFolder(At(relative)); }

    // Has to stay above root, whose initialiser calls it: members are built in the order they are
    // declared.
    TempFolder dir;
    std::string root = dir.folderString();  // the chosen folder with its separator
    AppState state;
    FakeUserInterface ui;
};

TEST_F(OpenFolderTest, LogsTheChosenFolderAndScansIt) {
    state.lastFolder = "/before";
    Bmp("a.bmp");
    ui.folderAnswers.push_back(dir.path());
    OpenFolder1Click(state, ui);
    EXPECT_EQ(ui.folderDialogTitles, Lines{" Find the root folder for the scan\ror press cancel."});
    EXPECT_EQ(ui.folderDialogStarts, Lines{"/before"});
    EXPECT_EQ(state.lastFolder, dir.path());
    // The folder's line comes first and carries the separator, while lastFolder keeps the answer
    // without it.
    EXPECT_EQ(ui.log, (Lines{root, At("a.bmp")}));
    EXPECT_EQ(ReadBytes(At("a.texture.txt")), PlainDescriptor("a.bmp"));
}

TEST_F(OpenFolderTest, AppendsASeparatorWithoutLooking) {
    state.conversionOptions.ScanSubFolders = true;
    Folder("sub");
    Bmp("sub/s.bmp");
    ui.folderAnswers.push_back(root);
    OpenFolder1Click(state, ui);
    EXPECT_EQ(state.lastFolder, root);
    // root already ends in a separator, so the log shows two in a row; the path still leads to the
    // same file.
    EXPECT_EQ(ui.log, (Lines{root + fixtures::Native("/"), root + fixtures::Native("/sub/s.bmp")}));
    EXPECT_EQ(ReadBytes(At("sub/s.texture.txt")), PlainDescriptor("s.bmp"));
}

TEST_F(OpenFolderTest, CancelledChangesNothing) {
    state.lastFolder = "/before";
    Bmp("a.bmp");
    OpenFolder1Click(state, ui);  // no answer queued: cancelled
    OpenFolder1Click(state, ui);
    // The second dialog starts at "/before" again, so the first cancel did not overwrite it.
    EXPECT_EQ(ui.folderDialogStarts, (Lines{"/before", "/before"}));
    EXPECT_EQ(state.lastFolder, "/before");
    EXPECT_TRUE(ui.log.empty());
    EXPECT_FALSE(Exists(At("a.texture.txt")));
}

TEST_F(OpenFolderTest, LogsTheFolderBeforeRefusingToScan) {
    state.conversionOptions = {
        .doKinds = {false, false, false, false}, .Overwrite = true, .ScanSubFolders = false};
    ui.folderAnswers.push_back(dir.path());
    OpenFolder1Click(state, ui);
    EXPECT_EQ(ui.log, Lines{root});
    EXPECT_EQ(ui.messages, Lines{"DoJPGs, DoBMPs, and DoTGAs are not SET"});
    // The chosen folder is remembered even though the scan refused to run.
    EXPECT_EQ(state.lastFolder, dir.path());
}

}  // namespace
}  // namespace pixanote
