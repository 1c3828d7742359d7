/*
 * Runs MakePixanote on real files in temporary folders and compares the descriptor it leaves, byte
 * for byte, and the lines it logs to a fake user interface. A BMP or JPG is described from its
 * path alone, while a TGA is first inspected, which logs its path and decides the alpha lines. The
 * Overwrite option then decides whether an existing descriptor stays. The later tests cover what
 * stands in the way of writing: links, refused images and failures that end the command.
 */
#include "descriptor/make_pixanote.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_ui.h"
#include "tests/support/pack_beside_outside.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FailureOf;
using fixtures::FakeUserInterface;
using fixtures::FolderState;
using fixtures::MakeFolder;
using fixtures::PackBesideOutside;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

// The other fields keep their defaults, so a test that uses this state varies nothing but
// Overwrite.
AppState StateWithOverwrite(bool overwrite) {
    AppState state;
    state.conversionOptions.Overwrite = overwrite;
    return state;
}

TEST(MakePixanote, WritesTwoLinesForBmpAndJpgFromThePathAlone) {
    // The descriptor's name is the image's without its last four characters, plus ".texture.txt".
    // That fits ".bmp" and ".JPG" in either case, but "photo.jpeg" loses only "jpeg" and keeps its
    // dot, hence "photo..texture.txt". The Primary line repeats the image's name with its case
    // unchanged.
    struct Case {
        const char* image;
        const char* descriptor;
        std::string text;
    } cases[] = {
        // a text of 28 bytes
        {.image = "Fence.bmp",
         .descriptor = "Fence.texture.txt",
         .text = "Primary=Fence.bmp\r\nTile=st\r\n"},
        {.image = "Wall.BMP",
         .descriptor = "Wall.texture.txt",
         .text = "Primary=Wall.BMP\r\nTile=st\r\n"},
        {.image = "photo.jpeg",
         .descriptor = "photo..texture.txt",
         .text = "Primary=photo.jpeg\r\nTile=st\r\n"},
#ifdef _WIN32
        // Names are UTF-8 here, and the descriptor names the image in UTF-8 too.
        {.image = "\xC3\xA9t\xC3\xA9 1.JPG",
         .descriptor = "\xC3\xA9t\xC3\xA9 1.texture.txt",
         .text = "Primary=\xC3\xA9t\xC3\xA9 1.JPG\r\nTile=st\r\n"},
#else
        {.image = "\xE9t\xE9 1.JPG",
         .descriptor = "\xE9t\xE9 1.texture.txt",
         .text = "Primary=\xE9t\xE9 1.JPG\r\nTile=st\r\n"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        TempFolder dir;
        // Overwrite is off, yet the descriptor is written: the option matters only when one is
        // already there, and each case has a fresh folder.
        AppState state = StateWithOverwrite(false);
        FakeUserInterface ui;

        // The image does not even exist: it is never opened.
        MakePixanote(state, ui, dir / c.image, ImageKind::Bmp);
        EXPECT_EQ(ReadBytes(dir / c.descriptor), c.text);
        // The log gets a line for an inspected image; here nothing was inspected.
        EXPECT_TRUE(ui.log.empty());
    }
}

TEST(MakePixanote, DescribesATgaByWhatItsInspectionFound) {
    // Only the 32-bit images get Alpha and AlphaHint lines. The hint is "masked" for an alpha of 0
    // and for a fully opaque image alike; a single pixel of alpha 128 makes it "semitransparent".
    // The log holds the image's path, and for 16-bit pixels three lines more, of which only the
    // number is checked.
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        size_t logLines;
    } cases[] = {
        {.name = "24-bit",
         .bytes = TgaBuilder().Size(2, 2).Bytes(),
         .text = "Primary=t.Tga\r\nTile=st\r\n",
         .logLines = 1},
        {.name = "8-bit colour-mapped",
         .bytes = TgaBuilder().Type(1).ColourMap(1, 4, 24).Size(2, 2).Depth(8).Bytes(),
         .text = "Primary=t.Tga\r\nTile=st\r\n",
         .logLines = 1},
        {.name = "16-bit",
         .bytes = TgaBuilder().Size(2, 2).Depth(16).Bytes(),
         .text = "Primary=t.Tga\r\nTile=st\r\n",
         .logLines = 4},
        {.name = "32-bit masked",
         .bytes = TgaBuilder().Size(2, 2).Depth(32).SetAlpha(1, 0).Bytes(),
         .text = "Primary=t.Tga\r\nAlpha=t.Tga\r\nTile=st\r\nAlphaHint=masked\r\n",
         .logLines = 1},
        {.name = "32-bit fully opaque",
         .bytes = TgaBuilder().Size(2, 2).Depth(32).Bytes(),
         .text = "Primary=t.Tga\r\nAlpha=t.Tga\r\nTile=st\r\nAlphaHint=masked\r\n",
         .logLines = 1},
        {.name = "32-bit semitransparent",
         .bytes = TgaBuilder().Size(2, 2).Depth(32).SetAlpha(3, 128).Bytes(),
         .text = "Primary=t.Tga\r\nAlpha=t.Tga\r\nTile=st\r\nAlphaHint=semitransparent\r\n",
         .logLines = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        WriteBytes(dir / "t.Tga", c.bytes);
        AppState state = StateWithOverwrite(false);
        FakeUserInterface ui;

        MakePixanote(state, ui, dir / "t.Tga", ImageKind::Tga);
        EXPECT_EQ(ReadBytes(dir / "t.texture.txt"), c.text);
        // An ASSERT, because the next line reads the first entry and must not run on an empty log.
        ASSERT_EQ(ui.log.size(), c.logLines);
        EXPECT_EQ(ui.log[0], dir / "t.Tga");
    }
}

TEST(MakePixanote, OverwriteOffKeepsAnExistingDescriptorAndOnReplacesItWhole) {
    // Four lines, longer than either text that replaces it, so a descriptor overwritten in place
    // without being cut would show its old tail.
    const std::string old = "Primary=old.bmp\r\nAlpha=old.bmp\r\nTile=st\r\nAlphaHint=masked\r\n";
    TempFolder dir;
    WriteBytes(dir / "a.tga", TgaBuilder().Size(1, 1).Bytes());
    WriteBytes(dir / "a.texture.txt", old);
    WriteBytes(dir / "b.texture.txt", old);

    AppState keep = StateWithOverwrite(false);
    FakeUserInterface ui;
    // There is no b.bmp in the folder; the descriptor's presence alone decides that it is kept.
    MakePixanote(keep, ui, dir / "b.bmp", ImageKind::Bmp);
    EXPECT_EQ(ReadBytes(dir / "b.texture.txt"), old);
    EXPECT_TRUE(ui.log.empty());
    // A TGA is still inspected, and so listed, when its descriptor is kept.
    MakePixanote(keep, ui, dir / "a.tga", ImageKind::Tga);
    EXPECT_EQ(ReadBytes(dir / "a.texture.txt"), old);
    // The same log served the BMP before, so this one entry also shows that the BMP added none.
    EXPECT_EQ(ui.log, std::vector<std::string>{dir / "a.tga"});

    AppState replace = StateWithOverwrite(true);
    MakePixanote(replace, ui, dir / "a.tga", ImageKind::Tga);
    MakePixanote(replace, ui, dir / "b.bmp", ImageKind::Bmp);
    EXPECT_EQ(ReadBytes(dir / "a.texture.txt"), "Primary=a.tga\r\nTile=st\r\n");
    EXPECT_EQ(ReadBytes(dir / "b.texture.txt"), "Primary=b.bmp\r\nTile=st\r\n");
}

#ifndef _WIN32
// A link with the descriptor's name, leading out of the pack. With Overwrite off a link counts
// as what it leads to: one to a file is an existing descriptor and stays; any other is
// replaced. With Overwrite on every such link is replaced. Nothing outside is ever written.
TEST(MakePixanote, ReplacesALinkWithTheDescriptorsNameAndNeverWritesThroughIt) {
    // The targets are relative to the pack, where the link lies. The last one names the link
    // itself, so following it never reaches a file, and it counts as no existing descriptor.
    const struct {
        const char* target;
        bool keptWithoutOverwrite;
    } cases[] = {
        {.target = "../outside/file", .keptWithoutOverwrite = true},
        {.target = "../outside/readonly", .keptWithoutOverwrite = true},
        {.target = "../outside/folder", .keptWithoutOverwrite = false},
        {.target = "../outside/none", .keptWithoutOverwrite = false},
        {.target = "a.texture.txt", .keptWithoutOverwrite = false},  // a link to itself
    };
    for (bool overwrite : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.target) +
                         (overwrite ? ", Overwrite on" : ", Overwrite off"));
            // Built anew for each run, since a call may replace the link that the next run needs.
            PackBesideOutside fixture;
            fixture.Link("a.texture.txt", c.target);
            // Taken before the call, so that the comparison at the end catches a file outside that
            // was changed, added or removed.
            const std::vector<std::string> outside = FolderState(fixture.outside);
            AppState state = StateWithOverwrite(overwrite);
            FakeUserInterface ui;

            MakePixanote(state, ui, fixture.pack + "/a.bmp", ImageKind::Bmp);
            // The link survives only with Overwrite off and a target that is a file. In every
            // other run a regular file with the new text has taken its place.
            const std::string descriptor = !overwrite && c.keptWithoutOverwrite
                                               ? std::string("link to ") + c.target
                                               : "file Primary=a.bmp\r\nTile=st\r\n";
            // The whole folder is listed, so a temporary file left beside the descriptor would
            // fail this as well.
            EXPECT_EQ(FolderState(fixture.pack),
                      std::vector<std::string>{"a.texture.txt: " + descriptor});
            EXPECT_EQ(FolderState(fixture.outside), outside);
        }
    }
}
#endif  // _WIN32

TEST(MakePixanote, ARefusedTgaLogsItsErrorUnderItsPathAndWritesNothing) {
    TempFolder dir;
    WriteBytes(dir / "kept.tga", TgaBuilder().Size(2, 2).DropLast(1).Bytes());
    WriteBytes(dir / "kept.texture.txt", "old");
    WriteBytes(dir / "none.tga", TgaBuilder().Type(10).Bytes());
    // Overwrite is on, so "old" can survive only because the refusal comes before any writing.
    AppState state = StateWithOverwrite(true);
    FakeUserInterface ui;

    // A refused image does not end the command: the call returns, and the second image is handled
    // and logged after the first. One file is a byte short, the other of run-length type 10.
    MakePixanote(state, ui, dir / "kept.tga", ImageKind::Tga);
    MakePixanote(state, ui, dir / "none.tga", ImageKind::Tga);
    EXPECT_EQ(ReadBytes(dir / "kept.texture.txt"), "old");
    EXPECT_FALSE(Exists(dir / "none.texture.txt"));
    // Each image gives two lines, its full path and then the error, which names the file without
    // its folder.
    EXPECT_EQ(ui.log, (std::vector<std::string>{
                          dir / "kept.tga", "Couldn't read file \"kept.tga\".", dir / "none.tga",
                          "Compressed TGAs not supported \"none.tga\"."}));
}

TEST(MakePixanote, FailuresEndTheCommandAndWriteNothing) {
    TempFolder dir;
    MakeFolder(dir / "wall.texture.txt");
    // The colour map needs 256 x 3 = 768 bytes after the 18-byte header, so a file cut to 100
    // bytes ends inside it. Unlike missing pixels, which are only logged, this raises a failure.
    WriteBytes(
        dir / "map.tga",
        TgaBuilder().Type(1).ColourMap(1, 256, 24).Size(2, 2).Depth(8).TruncateTo(100).Bytes());
    // Both passes share one folder, which works because neither call leaves anything behind.
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "Overwrite on" : "Overwrite off");
        AppState state = StateWithOverwrite(overwrite);
        FakeUserInterface ui;

        // A folder of the descriptor's name is no existing descriptor: saving is tried and fails.
        EXPECT_EQ(FailureOf([&] { MakePixanote(state, ui, dir / "wall.bmp", ImageKind::Bmp); }),
                  "Cannot create file \"" + dir / "wall.texture.txt" + "\". " +
                      fixtures::ReasonFolderInTheWay());
        EXPECT_EQ(FailureOf([&] { MakePixanote(state, ui, dir / "map.tga", ImageKind::Tga); }),
                  "Read beyond end of file");
        EXPECT_FALSE(Exists(dir / "map.texture.txt"));
        // The TGA's path is logged before the read that fails, and the error itself is not logged:
        // it reaches the caller as the failure. The BMP logs nothing even when saving fails.
        EXPECT_EQ(ui.log, std::vector<std::string>{dir / "map.tga"});
    }
}

}  // namespace
}  // namespace pixanote
