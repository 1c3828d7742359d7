/*
 * Runs RunCommandLine on a real temporary folder and checks the outcome it returns, the lines and
 * messages left in a fake user interface, the descriptor files on disk and the options in
 * AppState. The fixture lays out the folder and loads the options; each test then passes one or
 * more parameter lists through Run. State and interface live for the whole test, so log lines and
 * messages add up over several runs unless a test resets them. Several tests end by comparing the
 * options with those set before the run, since a switch may change them only while the run works.
 */
#include "app/commands/batch_mode.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/support/fake_ui.h"
#include "tests/support/temp_folder.h"
#ifdef _WIN32
#include "platform/wide_text.h"
#endif

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FakeUserInterface;
using fixtures::MakeFolder;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;

// The trailing "xx" is a marker: a freshly written descriptor ends after "Tile=st\r\n", so a test
// can tell a file that was kept from one that was rewritten.
const char* const kBmpDescriptor = "Primary=a.bmp\r\nTile=st\r\nxx";

// Options a user might have saved, none of them the defaults, so that a run that forgets to
// put them back is caught.
ConversionOptions LoadedOptions() {
    ConversionOptions options;
    options.Do(ImageKind::Bmp) = true;
    options.Do(ImageKind::Jpg) = false;
    options.Do(ImageKind::Tga) = true;
    options.Overwrite = false;
    options.ScanSubFolders = true;
    return options;
}

// Gives each test two bitmaps, one of them in sub/, and three files that no scan may take: c.txt,
// UPPER.GIF and noext. All are empty, which is enough here because an empty BMP is still
// described. The members are built before the constructor body runs, so the body can already use
// dir and state.
class RunCommandLineTest : public ::testing::Test {
protected:
    RunCommandLineTest() {
        state.conversionOptions = LoadedOptions();
        MakeFolder(dir / "sub");
        WriteBytes(dir / "a.bmp", "");
        WriteBytes(dir / "sub/b.bmp", "");
        WriteBytes(dir / "c.txt", "");
        WriteBytes(dir / "UPPER.GIF", "");
        WriteBytes(dir / "noext", "");
    }
    BatchOutcome Run(const std::vector<std::string>& params) {
        return RunCommandLine(state, ui, params);
    }

    TempFolder dir;
    AppState state;
    FakeUserInterface ui;
};

TEST_F(RunCommandLineTest, RefusalsShowOneMessageAndLeaveTheOptionsAsLoaded) {
    std::string folder = dir.path();
    struct Case {
        std::vector<std::string> params;
        std::string message;
    } cases[] = {
        {.params = {folder + "/none"}, .message = "File or Folder Not Found"},
        {.params = {folder + "/c.txt"}, .message = "File type \".txt\" not supported"},
        {.params = {folder + "/UPPER.GIF"}, .message = "File type \".gif\" not supported"},
        {.params = {folder + "/noext"}, .message = "File type \"\" not supported"},
        {.params = {"-SubFolder", folder}, .message = "Incorrect Switch \"-SubFolder\""},
        {.params = {"-onefolder", folder + "/none"},
         .message = "Folder " + folder + "/none NOT found"},
        {.params = {"-subfolders", "-onefolder", folder}, .message = "Incorrect launch parameters"},
        {.params = {"-bmp", "-tga", folder}, .message = "Incorrect launch parameters"},
        {.params = {"-onefolder", "-gif", folder}, .message = "Incorrect launch parameters"},
        {.params = {"-onefolder", "-BMP", folder + "/none"},
         .message = "Folder " + folder + "/none NOT found"},
    };
    // Two rows check letter case: UPPER.GIF is reported as ".gif", and "-BMP" passes as a switch,
    // so that run gets as far as the missing folder. "-SubFolder" lacks its final s and is
    // refused, quoted as typed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Keeps the previous row's message out of this comparison. The state is not reset, so
        // options changed by one row would also fail the rows after it.
        ui = FakeUserInterface();
        EXPECT_EQ(Run(c.params), BatchOutcome::Stopped);
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(ui.log.empty());
        EXPECT_EQ(state.conversionOptions, LoadedOptions());
    }
    // Several rows name the folder that holds a.bmp, so a refusal that came only after scanning
    // had begun could leave this descriptor behind.
    EXPECT_FALSE(Exists(dir / "a.texture.txt"));
}

TEST_F(RunCommandLineTest, NoParameterOrFourAreAnInteractiveStart) {
    EXPECT_EQ(Run({}), BatchOutcome::Interactive);
    // The first three would be a valid command line by themselves; with a fourth, none of them is
    // acted on.
    EXPECT_EQ(Run({"-onefolder", "-bmp", dir.path(), "extra"}), BatchOutcome::Interactive);
    EXPECT_TRUE(ui.log.empty() && ui.messages.empty());
    EXPECT_EQ(state.conversionOptions, LoadedOptions());
}

TEST_F(RunCommandLineTest, AFolderIsScannedWithTheOptionsAsLoaded) {
    EXPECT_EQ(Run({dir.path()}), BatchOutcome::CloseArmed);
    // The subfolder's image comes before the folder's own, and the three files of other types
    // leave no line.
    EXPECT_EQ(ui.log, (std::vector<std::string>{dir / "sub/b.bmp", dir / "a.bmp"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RunCommandLineTest, AFolderEndingInASeparatorGetsASecondOne) {
    EXPECT_EQ(Run({dir.folderString()}), BatchOutcome::CloseArmed);
    // A folder typed with a trailing "\\" on Windows logs "\\\\" at that point.
    const std::string twice = dir.path() + fixtures::Native("//");
    EXPECT_EQ(ui.log,
              (std::vector<std::string>{twice + fixtures::Native("sub/b.bmp"), twice + "a.bmp"}));
}

// On Windows "/" becomes "\\" in the one-parameter form; on Linux it is the separator already.
TEST_F(RunCommandLineTest, OneParameterTypedWithForwardSlashesTakesTheNativeSeparator) {
    EXPECT_EQ(Run({dir.path() + "/sub/b.bmp"}), BatchOutcome::CloseArmed);
    // Primary holds the bare file name, without sub/, because the descriptor lies beside its
    // image.
    EXPECT_EQ(ReadBytes(dir / "sub/b.texture.txt"), "Primary=b.bmp\r\nTile=st\r\n");
    EXPECT_EQ(Run({dir.path() + "/sub"}), BatchOutcome::CloseArmed);
    // One line after two runs: describing the single BMP logged nothing, and the scan logs b.bmp
    // although its descriptor now exists and Overwrite is off.
    EXPECT_EQ(ui.log, std::vector<std::string>{dir / "sub/b.bmp"});
}

TEST_F(RunCommandLineTest, AFolderWithEveryKindOffIsRefusedByTheScan) {
    // JPG is already off in the loaded options, so these two leave no kind on.
    state.conversionOptions.Do(ImageKind::Bmp) = state.conversionOptions.Do(ImageKind::Tga) = false;
    EXPECT_EQ(Run({dir.path()}), BatchOutcome::Stopped);
    EXPECT_EQ(Run({"-onefolder", dir.path()}), BatchOutcome::Stopped);
    EXPECT_EQ(ui.messages, std::vector<std::string>(2, "DoJPGs, DoBMPs, and DoTGAs are not SET"));
}

TEST_F(RunCommandLineTest, ScanModeAloneKeepsTheLoadedKindsAndOverwrite) {
    WriteBytes(dir / "a.texture.txt", kBmpDescriptor);
    // The loaded options ask for subfolders, so the absence of sub/b.bmp from the log shows that
    // the switch took effect despite its mixed case.
    EXPECT_EQ(Run({"-OneFolder", dir.path()}), BatchOutcome::CloseArmed);
    EXPECT_EQ(ui.log, std::vector<std::string>{dir / "a.bmp"});
    EXPECT_EQ(ReadBytes(dir / "a.texture.txt"), kBmpDescriptor);  // Overwrite stayed off
    EXPECT_EQ(state.conversionOptions, LoadedOptions());
}

TEST_F(RunCommandLineTest, ScanModeAndKindInEitherOrderForceOneKindAndOverwrite) {
    WriteBytes(dir / "x.tga", "not a tga at all, but long enough for a header");
    for (const auto& params : {std::vector<std::string>{"-tga", "-onefolder", dir.path()},
                               std::vector<std::string>{"-onefolder", "-TGA", dir.path()}}) {
        ui = FakeUserInterface();
        // The -tga runs leave a.bmp alone, so after the loop this file still carries the marker
        // that the -bmp run below must remove.
        WriteBytes(dir / "a.texture.txt", kBmpDescriptor);
        EXPECT_EQ(Run(params), BatchOutcome::CloseArmed);
        EXPECT_EQ(ui.log.front(), dir / "x.tga");  // the only image taken: no BMP, no sub/
        EXPECT_EQ(ui.log.size(), 2u);              // its path and its refusal
        EXPECT_EQ(state.conversionOptions, LoadedOptions());
    }
    ui = FakeUserInterface();
    // x.tga is still there and the loaded options include TGA, so its absence from the log shows
    // that -bmp turns that kind off.
    EXPECT_EQ(Run({"-subfolders", "-bmp", dir.path()}), BatchOutcome::CloseArmed);
    EXPECT_EQ(ui.log, (std::vector<std::string>{dir / "sub/b.bmp", dir / "a.bmp"}));
    EXPECT_EQ(ReadBytes(dir / "a.texture.txt"), "Primary=a.bmp\r\nTile=st\r\n");  // Overwrite on
}

TEST_F(RunCommandLineTest, OneImageIsDescribedWithOverwriteOnWhateverTheKinds) {
    state.conversionOptions.Do(ImageKind::Bmp) = false;
    WriteBytes(dir / "a.texture.txt", kBmpDescriptor);
    // This test has switched a kind off, so LoadedOptions() no longer matches the state before the
    // run.
    ConversionOptions before = state.conversionOptions;
    EXPECT_EQ(Run({dir / "a.bmp"}), BatchOutcome::CloseArmed);
    EXPECT_EQ(ReadBytes(dir / "a.texture.txt"), "Primary=a.bmp\r\nTile=st\r\n");
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(state.conversionOptions, before);
}

TEST_F(RunCommandLineTest, OneJpegOfTheRejectedSizeIsStillDescribed) {
    // JPG is off in the loaded options too. The descriptor's name drops the extension, while
    // Primary keeps "shot.JPG" in its own case.
    WriteBytes(dir / "shot.JPG", fixtures::MakeJpeg(240, 180));
    EXPECT_EQ(Run({dir / "shot.JPG"}), BatchOutcome::CloseArmed);
    EXPECT_EQ(ReadBytes(dir / "shot.texture.txt"), "Primary=shot.JPG\r\nTile=st\r\n");
}

TEST_F(RunCommandLineTest, AFailurePutsTheOptionsBackAndEscapes) {
    // A folder with the descriptor's name makes the write fail. Both forms below force Overwrite
    // on, so options not put back after the exception would differ from the loaded ones, where it
    // is off.
    MakeFolder(dir / "a.texture.txt");
    EXPECT_THROW(Run({"-onefolder", "-bmp", dir.path()}), OperationFailure);
    EXPECT_EQ(state.conversionOptions, LoadedOptions());
    EXPECT_THROW(Run({dir / "a.bmp"}), OperationFailure);
    EXPECT_EQ(state.conversionOptions, LoadedOptions());
}

#ifdef _WIN32
// "Y:" is drive Y's current folder, as "Y:." is; "Y:\" would be its root, and with -subfolders
// the whole drive. The folder string keeps the bare drive, so every log line and descriptor
// stays in the current folder. (-onefolder only: a regression must not walk a whole drive.)
TEST_F(RunCommandLineTest, ABareDriveNamesItsCurrentFolder) {
    const std::string drive = dir.path().substr(0, 2);  // "Z:" under Wine, "C:" on Windows
    ASSERT_EQ(drive[1], ':');
    state.conversionOptions.ScanSubFolders = false;
    wchar_t saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(wide::WidePath(dir.path()).c_str()));
    const BatchOutcome alone = Run({drive});
    const std::vector<std::string> aloneLog = ui.log;
    ui.log.clear();
    const BatchOutcome withSwitch = Run({"-onefolder", drive});
    // Has to happen before the fixture is destroyed, since Windows does not remove a folder that
    // is a process's current one.
    SetCurrentDirectoryW(saved);

    EXPECT_EQ(alone, BatchOutcome::CloseArmed);
    EXPECT_EQ(withSwitch, BatchOutcome::CloseArmed);
    // For "Z:" this is "Z:a.bmp", a path without a separator, which Windows resolves against the
    // drive's current folder.
    EXPECT_EQ(aloneLog, std::vector<std::string>{drive + "a.bmp"});
    EXPECT_EQ(ui.log, std::vector<std::string>{drive + "a.bmp"});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadBytes(dir / "a.texture.txt"), "Primary=a.bmp\r\nTile=st\r\n");
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
