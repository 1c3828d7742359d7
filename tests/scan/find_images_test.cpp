/*
 * Runs FindImages over small trees in a temporary folder and checks the paths it logs, the
 * messages it shows, the descriptors it leaves and how it ends. A fixture shares the root folder,
 * the options and the recording interface between its helpers. A test sets the options and builds
 * the files first, then scans, then compares ui.log and the files on disk. The log is compared
 * element by element, so its order counts too.
 */
#include "scan/find_images.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "formats/app_state.h"
#include "platform/file_system.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/descriptor_text.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_ui.h"
#include "tests/support/folder_listing.h"
#include "tests/support/pack_beside_outside.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FakeUserInterface;
using fixtures::FolderState;
using fixtures::MakeFolder;
using fixtures::MakeJpeg;
using fixtures::PackBesideOutside;
using fixtures::PlainDescriptor;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

using Lines = std::vector<std::string>;

// One ui serves the whole test, so a test that scans twice has to clear or replace it in between.
class FindImagesTest : public ::testing::Test {
protected:
    FindImagesTest() {
        state.conversionOptions = ConversionOptions{};  // all kinds, overwrite, no sub-folders
    }

    // A file, a folder or a tree node below the scanned folder; `relative` uses "/".
    std::string At(const std::string& relative) const { return root + fixtures::Native(relative); }
    // Two bytes are enough: the tests expect a plain descriptor for such a file, so the scan must
    // not need more of a BMP than this.
    void Bmp(const std::string& relative) { WriteBytes(At(relative), "BM"); }
    // The default of 16 by 16 passes the JPEG check; 240 by 180 does not, as a test below relies
    // on.
    void Jpg(const std::string& relative, int width = 16, int height = 16) {
        WriteBytes(At(relative), MakeJpeg(width, height));
    }
    // At 24 bits a pixel there is no alpha channel, so the plain descriptor is the expected one.
    void Tga(const std::string& relative) {
        WriteBytes(At(relative), TgaBuilder().Size(2, 2).Depth(24).Bytes());
    }
    void Folder(const std::string& relative) { MakeFolder(At(relative)); }

    // If FindImages throws, the assignment never happens and outcome keeps its earlier value,
    // empty before the first scan.
    void Scan() { outcome = FindImages(state, ui, root); }

    TempFolder dir;
    // Initialised from dir, so dir must stay declared above it. At appends names directly to this
    // string, so it has to end in a separator.
    std::string root = dir.folderString();  // the folder string, as the callers build it
    AppState state;
    FakeUserInterface ui;
    std::optional<ScanOutcome> outcome;  // of the last Scan
};

// The expected order ignores case: "other" comes before "Sub", although "S" is the smaller byte,
// and "A.bmp" before "b.bmp". Going down comes first at each level, so Sub/Deep/d.bmp precedes
// Sub/s.bmp and the root's own images come last.
TEST_F(FindImagesTest, HandsOnSubFolderImagesFirstAndEachFolderInListingOrder) {
    state.conversionOptions.ScanSubFolders = true;
    Bmp("b.bmp");
    Bmp("A.bmp");
    Folder("Sub");
    Bmp("Sub/s.bmp");
    Folder("Sub/Deep");
    Bmp("Sub/Deep/d.bmp");
    Folder("other");
    Bmp("other/o.bmp");
    Scan();
    EXPECT_EQ(ui.log, (Lines{At("other/o.bmp"), At("Sub/Deep/d.bmp"), At("Sub/s.bmp"), At("A.bmp"),
                             At("b.bmp")}));
    EXPECT_EQ(ReadBytes(At("Sub/Deep/d.texture.txt")), PlainDescriptor("d.bmp"));
    EXPECT_EQ(ReadBytes(At("A.texture.txt")), PlainDescriptor("A.bmp"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(outcome, ScanOutcome::Walked);
}

TEST_F(FindImagesTest, StaysInTheFolderWhenSubFoldersAreOff) {
    Bmp("a.bmp");
    Folder("Sub");
    Bmp("Sub/s.bmp");
    Scan();
    EXPECT_EQ(ui.log, Lines{At("a.bmp")});
    EXPECT_FALSE(Exists(At("Sub/s.texture.txt")));
}

TEST_F(FindImagesTest, HandsOnOnlyTheEnabledKinds) {
    struct Case {
        const char* name;
        bool jpgs, bmps, tgas;
        Lines log;  // relative to the folder
    };
    const std::vector<Case> cases = {
        {.name = "JPGs only", .jpgs = true, .bmps = false, .tgas = false, .log = {"a.jpg"}},
        {.name = "BMPs only", .jpgs = false, .bmps = true, .tgas = false, .log = {"b.bmp"}},
        {.name = "TGAs only", .jpgs = false, .bmps = false, .tgas = true, .log = {"c.tga"}},
        {.name = "all but JPGs",
         .jpgs = false,
         .bmps = true,
         .tgas = true,
         .log = {"b.bmp", "c.tga"}},
        {.name = "all three",
         .jpgs = true,
         .bmps = true,
         .tgas = true,
         .log = {"a.jpg", "b.bmp", "c.tga"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseDir;
        // At reads root, so this makes the helpers below build in the case's own folder, free of
        // descriptors from the case before.
        root = caseDir.folderString();
        Jpg("a.jpg");
        Bmp("b.bmp");
        Tga("c.tga");
        FakeUserInterface caseUi;
        state.conversionOptions.Do(ImageKind::Jpg) = c.jpgs;
        state.conversionOptions.Do(ImageKind::Bmp) = c.bmps;
        state.conversionOptions.Do(ImageKind::Tga) = c.tgas;
        FindImages(state, caseUi, root);
        Lines expected;
        for (const std::string& name : c.log)
            expected.push_back(At(name));
        EXPECT_EQ(caseUi.log, expected);
        for (const char* image : {"a.jpg", "b.bmp", "c.tga"}) {
            // Takes the first character as the stem: "a.jpg" gives "a.texture.txt".
            std::string descriptor = At(std::string(image, 1) + ".texture.txt");
            bool wanted = std::find(c.log.begin(), c.log.end(), image) != c.log.end();
            // For a kind that is off, the descriptor must read back as an empty string, which is
            // how a file that was never written shows here.
            EXPECT_EQ(ReadBytes(descriptor), wanted ? PlainDescriptor(image) : "") << image;
        }
    }
}

// The contents of P, Q, R and s are good for their kinds, so the name alone decides: "s.jpeg" is
// passed over although it holds a valid JPEG. A bare "bmp" has no dot and therefore no extension.
TEST_F(FindImagesTest, MatchesExtensionsInAnyCaseAndPassesOverOthersSilently) {
    Jpg("P.JPG");
    Bmp("Q.Bmp");
    Tga("R.TGA");
    Jpg("s.jpeg");
    Bmp("t.tif");
    Bmp("noextension");
    Bmp("bmp");
    Scan();
    EXPECT_EQ(ui.log, (Lines{At("P.JPG"), At("Q.Bmp"), At("R.TGA")}));
    EXPECT_EQ(ReadBytes(At("P.texture.txt")), PlainDescriptor("P.JPG"));
    EXPECT_EQ(ReadBytes(At("Q.texture.txt")), PlainDescriptor("Q.Bmp"));
    EXPECT_EQ(ReadBytes(At("R.texture.txt")), PlainDescriptor("R.TGA"));
    Lines descriptors;
    // Goes through the whole folder instead of asking for single names, so a descriptor made for
    // one of the four other files would show up whatever its stem.
    for (const std::string& name : fixtures::NamesIn(root)) {
        if (name.ends_with(".texture.txt"))
            descriptors.push_back(name);
    }
    EXPECT_EQ(descriptors, (Lines{"P.texture.txt", "Q.texture.txt", "R.texture.txt"}));
}

// Both pictures have 43200 pixels, but only the 240 by 180 one is rejected, so width and height
// must not be swapped. A rejected JPEG gets no log line, and a descriptor it already has stays,
// even with Overwrite on.
TEST_F(FindImagesTest, PassesOverJpgsThatTheCheckRejects) {
    Jpg("banner.jpg", 240, 180);
    WriteBytes(At("broken.jpg"), "not a JPEG");
    WriteBytes(At("banner.texture.txt"), "kept");
    Jpg("photo.jpg", 180, 240);
    Scan();
    EXPECT_EQ(ui.log, Lines{At("photo.jpg")});
    EXPECT_EQ(ReadBytes(At("banner.texture.txt")), "kept");
    EXPECT_FALSE(Exists(At("broken.texture.txt")));
    EXPECT_EQ(ReadBytes(At("photo.texture.txt")), PlainDescriptor("photo.jpg"));
}

TEST_F(FindImagesTest, EntersNoHiddenFolderButTakesHiddenImages) {
    state.conversionOptions.ScanSubFolders = true;
    Folder(".hidden");
    Bmp(".hidden/h.bmp");
    Folder("shown");
    Bmp("shown/.s.bmp");
    Tga(".t.tga");
    Scan();
    EXPECT_EQ(ui.log, (Lines{At("shown/.s.bmp"), At(".t.tga")}));
    EXPECT_FALSE(Exists(At(".hidden/h.texture.txt")));
    EXPECT_EQ(ReadBytes(At("shown/.s.texture.txt")), PlainDescriptor(".s.bmp"));
}

// For a BMP the name is enough: the folder is logged and described as a file would be, and
// sub-folders are off, so it is not entered.
TEST_F(FindImagesTest, DescribesAFolderNamedLikeAnImage) {
    Folder("x.bmp");
    Scan();
    EXPECT_EQ(ui.log, Lines{At("x.bmp")});
    EXPECT_EQ(ReadBytes(At("x.texture.txt")), PlainDescriptor("x.bmp"));
}

#ifndef _WIN32
// Following "side" would hand on o.bmp twice, and following "sub/up" would lead back to the root
// again and again.
TEST_F(FindImagesTest, FollowsNoLinkToAFolder) {
    state.conversionOptions.ScanSubFolders = true;
    Folder("other");
    Bmp("other/o.bmp");
    ASSERT_EQ(symlink(At("other").c_str(), At("side").c_str()), 0);
    Folder("sub");
    Bmp("sub/s.bmp");
    ASSERT_EQ(symlink(dir.path().c_str(), At("sub/up").c_str()), 0);  // a loop
    Scan();
    EXPECT_EQ(ui.log, (Lines{At("other/o.bmp"), At("sub/s.bmp")}));
}
#endif  // _WIN32

#ifndef _WIN32
// Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a plain
// open would hang the test. The TGA is logged and then reported as not found, while the JPEG
// leaves no line. Both share the stem "x", so one descriptor check covers both.
TEST_F(FindImagesTest, NeverWaitsOnAFifoNamedLikeAnImage) {
    ASSERT_EQ(mkfifo(At("x.tga").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(At("x.jpg").c_str(), 0644), 0);
    Scan();
    EXPECT_EQ(ui.log, (Lines{At("x.tga"), "File not found : \"x.tga\""}));
    EXPECT_FALSE(Exists(At("x.texture.txt")));
}
#endif  // _WIN32

TEST_F(FindImagesTest, RefusesToStartWithNoKindEnabled) {
    state.conversionOptions = {
        .doKinds = {false, false, false, false}, .Overwrite = true, .ScanSubFolders = true};
    Bmp("a.bmp");
    Folder("sub");
    Bmp("sub/b.bmp");
    Scan();
    // A single message, although two folders hold images: the refusal comes before the walk, not
    // once for each folder.
    EXPECT_EQ(ui.messages, Lines{"DoJPGs, DoBMPs, and DoTGAs are not SET"});
    EXPECT_EQ(outcome, ScanOutcome::NoKindEnabled);
    EXPECT_TRUE(ui.log.empty());
    EXPECT_FALSE(Exists(At("a.texture.txt")));
    EXPECT_FALSE(Exists(At("sub/b.texture.txt")));
}

// The result is the same as for an empty folder, so a caller cannot tell the two apart by it.
TEST_F(FindImagesTest, ScansNothingSilentlyInAFolderThatCannotBeListed) {
    EXPECT_EQ(FindImages(state, ui, At("missing/")), ScanOutcome::Walked);
    EXPECT_TRUE(ui.log.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FindImagesTest, EndsTheWholeScanWhenADescriptorCannotBeCreated) {
    state.conversionOptions.ScanSubFolders = true;
    Folder("sub");
    Bmp("sub/a.bmp");
    Bmp("sub/b.bmp");
    Folder("sub/b.texture.txt");  // a folder where the descriptor should go
    Bmp("sub/c.bmp");
    Bmp("z.bmp");
    try {
        Scan();
        // FAIL returns from the test function, so the checks after the try block run only once the
        // exception was caught.
        FAIL() << "the scan went on";
    } catch (const OperationFailure& failure) {
        EXPECT_EQ(std::string(failure.what()), "Cannot create file \"" + At("sub/b.texture.txt") +
                                                   "\". " + fixtures::ReasonFolderInTheWay());
    }
    // The path is logged before its descriptor is written, so b.bmp appears although it failed.
    // What was done before the failure stays: a.bmp keeps its descriptor.
    EXPECT_EQ(ui.log, (Lines{At("sub/a.bmp"), At("sub/b.bmp")}));
    EXPECT_EQ(ReadBytes(At("sub/a.texture.txt")), PlainDescriptor("a.bmp"));
    EXPECT_FALSE(Exists(At("sub/c.texture.txt")));
    EXPECT_FALSE(Exists(At("z.texture.txt")));
}

TEST_F(FindImagesTest, WritesDescriptorsOnlyOnceWithoutOverwrite) {
    state.conversionOptions.Overwrite = false;
    Jpg("a.jpg");
    Bmp("b.bmp");
    Tga("c.tga");
    Scan();
    const Lines firstLog = ui.log;
    // Without this, two empty logs would compare equal below and the test would prove nothing.
    ASSERT_EQ(firstLog.size(), 3u);
    for (const char* descriptor : {"a.texture.txt", "b.texture.txt", "c.texture.txt"})
        WriteBytes(At(descriptor), "edited");

    ui.log.clear();
    Scan();
    EXPECT_EQ(ui.log, firstLog);
    for (const char* descriptor : {"a.texture.txt", "b.texture.txt", "c.texture.txt"})
        EXPECT_EQ(ReadBytes(At(descriptor)), "edited") << descriptor;
}

#ifndef _WIN32
// An asset pack unpacked from an archive made elsewhere, whose descriptor names are links out
// of it: the scan replaces each link it writes (with Overwrite off, only the one that leads
// nowhere) and changes nothing outside the pack.
TEST_F(FindImagesTest, ReplacesDescriptorLinksThatLeadOutOfThePackAndWritesNothingThere) {
    for (bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "Overwrite on" : "Overwrite off");
        PackBesideOutside fixture;
        for (const char* image : {"a.bmp", "b.bmp", "c.bmp"})
            WriteBytes(fixture.pack + "/" + image, "BM");
        fixture.Link("a.texture.txt", "../outside/file");
        fixture.Link("b.texture.txt", "../outside/readonly");
        fixture.Link("c.texture.txt", "../outside/none");
        // Taken before the scan, so that the last check of the loop can show any change outside
        // the pack.
        const Lines outside = FolderState(fixture.outside);
        state.conversionOptions.Overwrite = overwrite;
        // ui lives on between the two rounds, so without a new one the second would count six log
        // lines instead of three.
        ui = FakeUserInterface();

        FindImages(state, ui, fixture.pack + "/");
        EXPECT_EQ(ui.log.size(), 3u);
        EXPECT_TRUE(ui.messages.empty());
        // FolderState tells a link from a file. With Overwrite on, the link gives way to a regular
        // file; with it off, a link whose target exists counts as a descriptor already there. The
        // dangling c link is replaced either way.
        const std::string a =
            overwrite ? "file " + PlainDescriptor("a.bmp") : "link to ../outside/file";
        const std::string b =
            overwrite ? "file " + PlainDescriptor("b.bmp") : "link to ../outside/readonly";
        EXPECT_EQ(
            FolderState(fixture.pack),
            (Lines{"a.bmp: file BM", "a.texture.txt: " + a, "b.bmp: file BM", "b.texture.txt: " + b,
                   "c.bmp: file BM", "c.texture.txt: file " + PlainDescriptor("c.bmp")}));
        EXPECT_EQ(FolderState(fixture.outside), outside);
    }
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
