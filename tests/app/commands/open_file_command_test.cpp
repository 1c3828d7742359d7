#include "app/commands/open_file_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/fake_ui.h"
#include "tests/support/pack_beside_outside.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FakeUserInterface;
using fixtures::FolderState;
using fixtures::MakeJpeg;
using fixtures::PackBesideOutside;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

// Open File reads the image it is given only where its kind is inspected when named alone: a TGA
// is, and logs its path and any refusal; a JPG is never checked, not even one of a thumbnail's
// size; a name of no kind is described without being read, with no kind pretended. Overwrite is
// forced on for it, and put back.
TEST(DescribeChosenFile, ReadsOnlyWhatItsKindInspectsWhenNamedAlone) {
    struct Case {
        const char* image;
        std::string bytes = {};  // empty: nothing stands there
        bool logsItsPath;
        std::string refusal = {};  // the line after the path, the old descriptor kept; empty: none
        const char* descriptor;    // beside the image, with Primary and Tile only when written
    };
    const Case cases[] = {
        {.image = "sky.tga",
         .bytes = TgaBuilder().Size(2, 2).Bytes(),
         .logsItsPath = true,
         .descriptor = "sky.texture.txt"},
        {.image = "gone.tga",
         .logsItsPath = true,
         .refusal = "File not found : \"gone.tga\"",
         .descriptor = "gone.texture.txt"},
        {.image = "thumb.JPG",
         .bytes = MakeJpeg(240, 180),
         .logsItsPath = false,
         .descriptor = "thumb.texture.txt"},
        {.image = "broken.jpg",
         .bytes = "not a JPEG at all",
         .logsItsPath = false,
         .descriptor = "broken.texture.txt"},
        {.image = "notes.txt",
         .bytes = "text",
         .logsItsPath = false,
         .descriptor = "notes.texture.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        TempFolder dir;
        const std::string image = dir / c.image;
        if (!c.bytes.empty())
            WriteBytes(image, c.bytes);
        WriteBytes(dir / c.descriptor, "old");
        AppState state;
        state.conversionOptions.Overwrite = false;
        FakeUserInterface ui;
        ui.fileAnswers.push_back(image);

        DescribeChosenFile(state, ui);
        std::vector<std::string> log;
        if (c.logsItsPath)
            log.push_back(image);
        if (!c.refusal.empty())
            log.push_back(c.refusal);
        EXPECT_EQ(ui.log, log);
        EXPECT_EQ(
            ReadBytes(dir / c.descriptor),
            c.refusal.empty() ? "Primary=" + std::string(c.image) + "\r\nTile=st\r\n" : "old");
        EXPECT_FALSE(state.conversionOptions.Overwrite);
        EXPECT_TRUE(ui.messages.empty() && ui.failures.empty());
    }
}

#ifndef _WIN32
// Open File forces Overwrite on for its one image, so a link with the descriptor's name that
// leads out of the pack is always replaced, even one to a read-only file, and what it leads to
// stays as it was.
TEST(DescribeChosenFile, ReplacesALinkWithTheDescriptorsNameAndNeverWritesThroughIt) {
    for (const char* target : {"../outside/file", "../outside/readonly"}) {
        SCOPED_TRACE(target);
        PackBesideOutside fixture;
        WriteBytes(fixture.pack + "/a.bmp", "BM");
        fixture.Link("a.texture.txt", target);
        const std::vector<std::string> outside = FolderState(fixture.outside);
        AppState state;
        state.conversionOptions.Overwrite = false;
        FakeUserInterface ui;
        ui.fileAnswers.push_back(fixture.pack + "/a.bmp");

        DescribeChosenFile(state, ui);
        EXPECT_EQ(FolderState(fixture.pack),
                  (std::vector<std::string>{"a.bmp: file BM",
                                            "a.texture.txt: file Primary=a.bmp\r\nTile=st\r\n"}));
        EXPECT_EQ(FolderState(fixture.outside), outside);
        EXPECT_FALSE(state.conversionOptions.Overwrite);
    }
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
