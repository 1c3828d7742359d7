// PNGs through pixanote-cli: off until the settings or the command line turn them on, described
// whatever the options say when named alone, and the settings file left as it was.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;

// Two 2 x 2 images: RGB, and RGBA with one pixel's alpha at 128.
const std::string kRgbPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
    "\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x16\x49\x44\x41\x54\x78\x9c\x63"
    "\xe4\x12\x91\x63\x60\x60\x60\x62\x60\x60\x90\x93\x93\x03\x00\x03\x9a\x00\x9a\xeb\xe4\x6f"
    "\x19\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    79);
// The length is passed because the bytes include zeros, at the first of which a string built from
// the pointer alone would end. It must be changed along with the bytes.
const std::string kSemitransparentPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
    "\x00\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x1a\x49\x44\x41\x54\x78\x9c\x63"
    "\xe4\x12\x91\xfb\xcf\xc0\xc0\xc0\xc0\xc4\xc0\xc0\xc0\xf0\xfd\xdd\xd3\x46\x00\x1a\xc5\x04"
    "\x8a\xef\xe8\x58\xa1\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    83);

constexpr const char* kRgbDescriptor = "Primary=rgb.png\r\nTile=st\r\n";
// The name keeps the case it has on disk, and the alpha line names the same file as the primary
// one.
constexpr const char* kSemitransparentDescriptor =
    "Primary=Semi.PNG\r\nAlpha=Semi.PNG\r\nTile=st\r\nAlphaHint=semitransparent\r\n";

// A copy of pixanote-cli in a folder of its own, so that the settings beside it are the test's.
class CliPngTest : public ::testing::Test {
protected:
    // Lays out one image of each sort the tests need: an empty BMP, two whole PNGs and a PNG cut
    // after 60 of its 79 bytes. Googletest builds a new fixture for each test, so only the cases
    // inside one test share these folders.
    CliPngTest() {
        const std::filesystem::path built(PIXANOTE_CLI_PATH);
        cli = program / built.filename().string();
        // This overload throws when the copy fails, so no test body runs without a program to
        // start.
        std::filesystem::copy_file(built, cli);
        WriteBytes(images / "a.bmp", "");
        WriteBytes(images / "rgb.png", kRgbPng);
        WriteBytes(images / "Semi.PNG", kSemitransparentPng);
        WriteBytes(images / "broken.png", kRgbPng.substr(0, 60));
    }

    // Starts the copy, not the built program, since the copy is the one that has the test's
    // settings beside it.
    fixtures::ProgramRun Run(const std::vector<std::string>& params) {
        return fixtures::RunProgramForLines(cli, params, streams.path());
    }

    TempFolder program, images, streams;
    std::string cli;
};

// Runs the same images under four combinations of settings and switches. The cases share the
// fixture's folders, so each one first removes what the case before it may have left.
TEST_F(CliPngTest, AreDescribedOnlyOnceTurnedOn) {
    struct Case {
        const char* name;
        std::string settings = {};  // beside the program; empty for none
        std::vector<std::string> params;
        std::string out;
        bool pngsDescribed;
        bool bmpDescribed;
    };
    const std::string folder = images.path();
    // The order ignores case: in plain byte order "Semi.PNG" would come before the other two. The
    // operator / only joins text here, so the line's newline can be part of its right-hand side.
    const std::string pngLines = images / "broken.png\n" +
                                 "Couldn't load \"broken.png\". The PNG is cut short.\n" +
                                 images / "rgb.png\n" + images / "Semi.PNG\n";
    const Case cases[] = {
        {.name = "never turned on",
         .params = {folder},
         .out = images / "a.bmp\n",
         .pngsDescribed = false,
         .bmpDescribed = true},
        {.name = "turned off in the settings",
         .settings = "[Options]\r\nDoPNGs=0\r\n",
         .params = {"-onefolder", folder},
         .out = images / "a.bmp\n",
         .pngsDescribed = false,
         .bmpDescribed = true},
        {.name = "turned on in the settings",
         .settings = "[Options]\r\nDoPNGs=1\r\n",
         .params = {folder},
         .out = images / "a.bmp\n" + pngLines,
         .pngsDescribed = true,
         .bmpDescribed = true},
        {.name = "a run of PNGs alone",
         .params = {"-PNG", "-onefolder", folder},
         .out = pngLines,
         .pngsDescribed = true,
         .bmpDescribed = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the last case would find the a.texture.txt written by the case before it
        // and fail, as it expects none. Removing a file that does not exist is no error for
        // std::filesystem::remove.
        for (const char* descriptor : {"a.texture.txt", "rgb.texture.txt", "Semi.texture.txt"})
            std::filesystem::remove(images / descriptor);
        // The last case has no settings, so the DoPNGs=1 of the case before it must not remain.
        std::filesystem::remove(program / "pixanote.ini");
        if (!c.settings.empty())
            WriteBytes(program / "pixanote.ini", c.settings);

        const fixtures::ProgramRun run = Run(c.params);
        // A PNG that cannot be loaded does not fail the run: its message goes to standard output
        // among the log lines, and the images after it are still described.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(Exists(images / "a.texture.txt"), c.bmpDescribed);
        if (c.pngsDescribed) {
            EXPECT_EQ(ReadBytes(images / "rgb.texture.txt"), kRgbDescriptor);
            EXPECT_EQ(ReadBytes(images / "Semi.texture.txt"), kSemitransparentDescriptor);
        } else {
            EXPECT_FALSE(Exists(images / "rgb.texture.txt"));
            EXPECT_FALSE(Exists(images / "Semi.texture.txt"));
        }
        // The cut PNG gets no descriptor in any case, even when PNGs are on.
        EXPECT_FALSE(Exists(images / "broken.texture.txt"));
        // pixanote-cli reads the window's settings and never writes them.
        if (c.settings.empty())
            EXPECT_FALSE(Exists(program / "pixanote.ini"));
        else
            EXPECT_EQ(ReadBytes(program / "pixanote.ini"), c.settings);
    }
}

TEST_F(CliPngTest, OneNamedAloneIsDescribedWhateverTheOptionsSay) {
    // Both settings speak against the file: its kind is off, and the descriptor it already has may
    // not be overwritten. Naming the image alone overrides the two, so "old" is replaced.
    WriteBytes(program / "pixanote.ini", "[Options]\r\nDoPNGs=0\r\nOverwrite=0\r\n");
    WriteBytes(images / "Semi.texture.txt", "old");
    const fixtures::ProgramRun run = Run({images / "Semi.PNG"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, images / "Semi.PNG\n");
    EXPECT_EQ(ReadBytes(images / "Semi.texture.txt"), kSemitransparentDescriptor);
}

// Each PNG meets a different outcome: rgb.png already has the right descriptor and is not
// mentioned, Semi.PNG has none, and broken.png cannot be loaded. Findings go to standard output,
// the tally to standard error.
TEST_F(CliPngTest, TheCheckTakesThemWhenTheKindIsOn) {
    WriteBytes(images / "rgb.texture.txt", kRgbDescriptor);
    const fixtures::ProgramRun run = Run({"--check", "-onefolder", "-png", images.path()});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, images / "broken.texture.txt" +
                           ": refused: Couldn't load \"broken.png\". The PNG is cut short.\n" +
                           images / "Semi.texture.txt" + ": missing\n");
    // The three are the PNGs; a.bmp is not counted, because -png limits the check to that kind.
    EXPECT_EQ(run.err,
              "3 images checked: 1 descriptor missing, 0 differing, 1 refused, 0 warnings\n");
}

// The message for no kind enabled names PNG only to a user whose settings name it.
TEST_F(CliPngTest, NoKindEnabledNamesPngOnlyOnceTheSettingsDo) {
    // The text ends inside the [Options] section, so the second case can append its DoPNGs line
    // and have it belong there.
    const std::string none = "[Options]\r\nDoBMPs=0\r\nDoJPGs=0\r\nDoTGAs=0\r\n";
    struct Case {
        std::string settings;
        std::string err;
    } cases[] = {
        {.settings = none, .err = "DoJPGs, DoBMPs, and DoTGAs are not SET\n"},
        {.settings = none + "DoPNGs=0\r\n",
         .err = "DoJPGs, DoBMPs, DoTGAs, and DoPNGs are not SET\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteBytes(program / "pixanote.ini", c.settings);
        const fixtures::ProgramRun run = Run({images.path()});
        // With every kind off the run is refused before any image is logged, hence the empty
        // standard output.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
}  // namespace pixanote
