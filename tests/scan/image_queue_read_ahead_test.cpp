// Scans with readers ahead of the walk against the one-thread scan: every case is run in fresh
// copies of the same tree with one job and with several, and the log, the messages, the
// failure, the beeps, the check's findings and every byte of the tree must be the same.

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "descriptor/descriptor_check.h"
#include "formats/app_state.h"
#include "platform/file_system.h"
#include "scan/find_images.h"
#include "scan/image_queue.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/png_builder.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/fake_ui.h"
#include "tests/support/folder_listing.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Collect;
using fixtures::MakeFolder;
using fixtures::MakeJpeg;
using fixtures::PngBuilder;
using fixtures::ReadBytes;
using fixtures::Rooted;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WatchingUserInterface;
using fixtures::WriteBytes;

// A tree being built or changed, rooted in a temporary folder; paths relative to it use "/".
struct Tree {
    // Only a reference, so the TempFolder has to outlive the tree.
    const TempFolder& dir;

    std::string At(const std::string& relative) const { return dir / relative; }
    // Windows refuses to write or remove a file while a reader holds it open (a reader ahead
    // of the walk, say): a program doing so would try again, and so does this.
    void Write(const std::string& relative, const std::string& bytes) const {
        for (int attempt = 0;; ++attempt) {
            try {
                WriteBytes(At(relative), bytes);
                return;
            } catch (const std::runtime_error&) {
                // Attempts 0 to 1000 make 1001 tries with at least 2 ms between them, so a file
                // that stays locked costs about two seconds before the last error is passed on.
                if (attempt == 1000)
                    throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void Folder(const std::string& relative) const { MakeFolder(At(relative)); }
    void Remove(const std::string& relative) const {
        // Gives up after about two seconds without reporting it. std::remove also fails for a path
        // that does not exist, which then costs the full wait, so call this for files that are
        // there.
        for (int attempt = 0; std::remove(At(relative).c_str()) != 0 && attempt < 1000; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

// Everything a scan showed and left behind, with the tree's own folder written as "<root>".
struct ScanRecord {
    // Kept in the order shown, so comparing two records compares the order of the scan as well.
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::string failure;  // what ended the scan, if anything
    int beeps = 0;
    std::vector<std::string> findings;         // the check's lines
    // A map is sorted by path, so the order in which the files were collected cannot make two
    // equal trees differ.
    std::map<std::string, std::string> files;  // every file below the root, by path
    bool operator==(const ScanRecord&) const = default;
};

struct Case {
    const char* name;
    // Called once for each job count, each time on an empty folder, so it must give the same names
    // and bytes on every call. Anything random or dependent on time would look like a difference
    // between the scans.
    std::function<void(const Tree&)> build;
    // Run at each log line, in the tree being scanned.
    std::function<void(const Tree&, const std::string& line)> onLog = nullptr;
    // In this mode the findings carry the result, and the files record shows whether the tree was
    // left as it was built.
    bool check = false;  // compare with DescriptorCheck as the outlet instead of writing
    bool subFolders = true;
    // What the one-thread scan's log must hold, so that the case tests what it says it does.
    const char* logHolds = nullptr;
    bool pngs = false;  // DoPNGs
};

// Builds the case in a folder of its own, scans it with the given number of jobs and gathers all
// that can be observed. Each run has another temporary folder, so the root is replaced in log
// lines, messages, failure and findings before they are returned; otherwise no two records could
// be equal.
ScanRecord RunCase(const Case& c, unsigned jobs) {
    TempFolder dir;
    const Tree tree{dir};
    c.build(tree);
    AppState state;
    state.readingJobs = jobs;
    state.conversionOptions.ScanSubFolders = c.subFolders;
    state.conversionOptions.Do(ImageKind::Png) = c.pngs;
    WatchingUserInterface ui;
    // The handler gets the line as logged, with the full path and before Rooted has changed it, so
    // the cases compare it with At.
    if (c.onLog)
        ui.onLog = [&](const std::string& line) { c.onLog(tree, line); };
    ScanRecord record;
    DescriptorCheck check(
        [&](const CheckFinding& finding) { record.findings.push_back(FindingLine(finding)); },
        true);
    DescriptorWriter writer;
    // The cast gives both arms of the conditional the base type, so one reference can stand for
    // either outlet. Both objects live until the function returns, longer than the scan that uses
    // them.
    DescriptorOutlet& outlet = c.check ? static_cast<DescriptorOutlet&>(check) : writer;
    try {
        FindImages(state, ui, dir.folderString(), outlet);
    } catch (const OperationFailure& failure) {
        // A failure is part of the result and is compared like the rest. Other exception types are
        // not caught and fail the test.
        record.failure = failure.what();
    }
    const std::string& root = dir.path();
    for (const std::string& line : ui.log)
        record.log.push_back(Rooted(line, root));
    for (const std::string& message : ui.messages)
        record.messages.push_back(Rooted(message, root));
    record.failure = Rooted(record.failure, root);
    record.beeps = ui.beeps;
    for (std::string& finding : record.findings)
        finding = Rooted(finding, root);
    // Done after a failure too, so descriptors written before it, or by mistake after it, take
    // part in the comparison.
    Collect(root, root, record.files);
    return record;
}

// The one comparison: the case with one job, then with each number of readers.
void ExpectTheSameWithEveryJobCount(const Case& c) {
    SCOPED_TRACE(c.name);
    const ScanRecord alone = RunCase(c, 1);
    // The text may stand in the log, in a finding or in the failure, since a case can show its
    // point in any of them. Only the one-job record is searched; the others must equal it anyway.
    if (c.logHolds) {
        bool found = false;
        for (const std::string& line : alone.log)
            found = found || line.find(c.logHolds) != std::string::npos;
        for (const std::string& line : alone.findings)
            found = found || line.find(c.logHolds) != std::string::npos;
        found = found || alone.failure.find(c.logHolds) != std::string::npos;
        EXPECT_TRUE(found) << "the case does not show \"" << c.logHolds << "\"";
    }
    for (unsigned jobs : {2u, 3u, 8u}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        const ScanRecord together = RunCase(c, jobs);
        // Compared field by field rather than as whole records, so a failing run names the part
        // that differs.
        EXPECT_EQ(together.log, alone.log);
        EXPECT_EQ(together.messages, alone.messages);
        EXPECT_EQ(together.failure, alone.failure);
        EXPECT_EQ(together.beeps, alone.beeps);
        EXPECT_EQ(together.findings, alone.findings);
        EXPECT_EQ(together.files, alone.files);
    }
}

std::string Tga24() {
    return TgaBuilder().Size(4, 4).Depth(24).Bytes();
}
std::string Tga32(uint8_t alpha) {
    return TgaBuilder().Size(64, 64).Depth(32).FillAlpha(alpha).Bytes();
}
// The picture has 64 x 64 = 4096 pixels, and the one alpha value that is set apart has index 4000,
// so it comes to light only near the end of the data.
std::string Tga32Semi() {
    return TgaBuilder().Size(64, 64).Depth(32).SetAlpha(4000, 128).Bytes();
}
std::string Tga16() {
    return TgaBuilder().Size(4, 4).Depth(16).Bytes();
}
// Complete but for its last byte, so the header alone does not show that something is missing.
std::string TgaCut() {
    return TgaBuilder().Size(8, 8).Depth(24).DropLast(1).Bytes();
}

// Many images of every kind in one folder: 40 are more than the window of two readers holds. Their
// kinds take turns from `first` on.
void ManyImages(const Tree& tree, const std::string& folder, int count, int first = 0) {
    // The names start at 100 so that all have three digits and sort by number. Both name and kind
    // depend on i, so a call with first = 20 and count = 3 makes 120.bmp, 121.tga and 122.TGA.
    for (int i = first; i < first + count; ++i) {
        const std::string stem = folder + "/" + std::to_string(100 + i);
        switch (i % 6) {
            case 0:
                // i = 0, 12, 24 give alpha 0 throughout and i = 6, 18, 30 give 255, so both
                // uniform extremes occur within any twelve images in a row.
                tree.Write(stem + ".tga", Tga32(i % 12 == 0 ? 0 : 255));
                break;
            case 1:
                tree.Write(stem + ".jpg", MakeJpeg(16 + i, 8));
                break;
            case 2:
                tree.Write(stem + ".bmp", "BM");
                break;
            case 3:
                tree.Write(stem + ".tga", Tga32Semi());
                break;
            case 4:
                // i = 4 and 16 are cut, i = 10 and 22 are whole, so good and bad files alternate.
                // The capital extension also has the readers match names regardless of case.
                tree.Write(stem + ".TGA", i % 4 == 0 ? TgaCut() : Tga24());
                break;
            case 5:
                // i = 5 gives a real JPEG of a size the check rejects and so does i = 35; the ones
                // between, 11, 17, 23 and 29, are no JPEG at all.
                tree.Write(stem + ".jpg", i % 5 == 0 ? MakeJpeg(240, 180) : "not a jpeg");
                break;
        }
    }
}

// PNGs of every verdict, their kinds taking turns from `first` on: passed with and without
// alpha, refused, and one whose alpha is all 0 (a warning of the check).
void ManyPngs(const Tree& tree, const std::string& folder, int count, int first = 0) {
    // Numbering from 300 keeps these clear of the names ManyImages makes, so both can fill the
    // same folder without sharing a descriptor.
    for (int i = first; i < first + count; ++i) {
        const std::string stem = folder + "/" + std::to_string(300 + i);
        switch (i % 7) {
            case 0:
                // The pixel set is the very last one, at (63, 63) of a 64 by 64 picture, so a
                // reading that stops early would miss its alpha of 9.
                tree.Write(
                    stem + ".png",
                    PngBuilder().Size(64, 64).Format(6, 8).Pixel(63, 63, {1, 2, 3, 9}).Bytes());
                break;
            case 1:
                // The length is passed because the string holds a zero byte, at which a
                // constructor from a plain pointer would stop.
                tree.Write(stem + ".PNG", PngBuilder()
                                              .Size(32, 32)
                                              .Format(3, 4)
                                              .Trns(std::string("\xFF\x00\x80", 3))
                                              .Fill({1})
                                              .Bytes());
                break;
            case 2:
                tree.Write(stem + ".png", PngBuilder().Size(24, 8).Bytes());
                break;
            case 3:
                tree.Write(stem + ".png",
                           PngBuilder().Size(64, 64).Format(6, 8).DropLast(40).Bytes());
                break;
            case 4:
                tree.Write(stem + ".png",
                           PngBuilder().Size(16, 16).Format(6, 8).Fill({1, 2, 3, 0}).Bytes());
                break;
            case 5:
                // Grey with alpha at 16 bits, interlaced and with odd sides. The pixel set is
                // again the last one, (32, 16) of 33 by 17.
                tree.Write(stem + ".png", PngBuilder()
                                              .Size(33, 17)
                                              .Format(4, 16)
                                              .Interlaced()
                                              .Pixel(32, 16, {5, 0x8000})
                                              .Bytes());
                break;
            case 6:
                // Case 6 meets i = 6, 13, 20, 27: the odd ones have a wrong checksum in IDAT, the
                // even ones are plain text.
                tree.Write(stem + ".png",
                           i % 2 ? PngBuilder().Size(8, 8).BadCrc("IDAT").Bytes() : "not a PNG");
                break;
        }
    }
}

// Thirty folders of three images, nested three deep, with a few images at the top: the readers
// run ahead from one folder into the next ones.
void SmallFolders(const Tree& tree) {
    std::string chain;
    for (int k = 0; k < 30; ++k) {
        const std::string name = "d" + std::to_string(10 + k);
        // Every third folder starts a new chain and the next two go inside it: k = 0, 1, 2 give
        // d10, d10/d11 and d10/d11/d12, and k = 3 starts again at d13.
        chain = k % 3 == 0 ? name : chain + "/" + name;
        tree.Folder(chain);
        ManyImages(tree, chain, 3, k);
        // True for k = 0, 7, 14, 21 and 28. Readers looking ahead must get past a folder with no
        // images and go on to the next.
        if (k % 7 == 0)
            tree.Folder(chain + "/empty");
    }
    ManyImages(tree, ".", 4);
}

// The list is built on the first call and kept, so the reference stays valid for the rest of the
// run. Designated initialisers must follow the order of the fields in Case, and a case that leaves
// out pngs has them off.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {.name = "mixed kinds in nested folders",
         .build =
             [](const Tree& t) {
                 t.Folder("a");
                 t.Folder("a/deep");
                 t.Folder("b");
                 t.Folder(".hidden");
                 ManyImages(t, "a", 40);
                 ManyImages(t, "a/deep", 13);
                 ManyImages(t, "b", 7);
                 // A scan does not enter hidden folders, so the six images here must be left out
                 // of the log and get no descriptor, whatever the job count.
                 ManyImages(t, ".hidden", 6);
                 ManyImages(t, ".", 30);
                 t.Write("notes.txt", "text");
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = true,
         .logHolds = "Couldn't read file"},
        {.name = "many small folders",
         .build = SmallFolders,
         .onLog = nullptr,
         .check = false,
         .subFolders = true,
         .logHolds = "130.tga"},
        {.name = "many small folders, a failure in a later one",
         .build =
             [](const Tree& t) {
                 SmallFolders(t);
                 // The descriptor of 120.bmp, in the 21st folder, cannot be made.
                 t.Folder("d28/d29/d30/120.texture.txt");
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = true,
         .logHolds = "Cannot create file"},
        {.name = "one folder, sub-folders off",
         .build =
             [](const Tree& t) {
                 t.Folder("a");
                 // With sub-folders off, these ten images must stay without descriptors; readers
                 // that looked into "a" must not let it show.
                 ManyImages(t, "a", 10);
                 ManyImages(t, ".", 25);
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = false,
         .logHolds = nullptr},
        {.name = "refused TGAs",
         .build =
             [](const Tree& t) {
                 // The names sort by their letter, so three files refused for the same reason
                 // follow each other, and the good ones, ok0 to ok2, come between m2 and s0. The
                 // folders z0.tga to z2.tga stand for images that cannot be read as files.
                 for (int i = 0; i < 3; ++i) {
                     const std::string n = std::to_string(i);
                     t.Write("c" + n + ".tga", TgaBuilder().Type(10).Size(4, 4).Bytes());
                     t.Write("k" + n + ".tga", TgaCut());
                     t.Write("m" + n + ".tga", TgaBuilder().Size(4, 4).Depth(15).Bytes());
                     t.Write("s" + n + ".tga", "short");
                     t.Write("u" + n + ".tga", TgaBuilder().Type(3).Size(4, 4).Depth(8).Bytes());
                     t.Write("x" + n + ".tga",
                             TgaBuilder().Type(1).ColourMap(1, 4, 24).Size(4, 4).Depth(16).Bytes());
                     t.Folder("z" + n + ".tga");
                     t.Write("ok" + n + ".tga", Tga24());
                 }
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = false,
         .logHolds = "Compressed TGAs not supported"},
        {.name = "16-bit notices and their beeps",
         .build =
             [](const Tree& t) {
                 // i = 0, 3, 6 and 9 are 24-bit and the other eight are 16-bit, so notices have to
                 // appear between lines of files that cause none, and the number of beeps must
                 // match.
                 for (int i = 0; i < 12; ++i)
                     t.Write("p" + std::to_string(10 + i) + ".tga", i % 3 ? Tga16() : Tga24());
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = false,
         .logHolds = "16 bit colour TGA"},
        {.name = "JPEG thumbnails and files that are no JPEG",
         .build =
             [](const Tree& t) {
                 // Odd i give the rejected size of 240 by 180 and even i are one pixel wider, so
                 // j10.jpg is logged and j11.jpg is not. Every third n file is empty, the rest
                 // hold another format's signature. The p files grow by 4096 bytes each, from no
                 // padding up to 36864 bytes.
                 for (int i = 0; i < 10; ++i) {
                     const std::string n = std::to_string(10 + i);
                     t.Write("j" + n + ".jpg", i % 2 ? MakeJpeg(240, 180) : MakeJpeg(241, 180));
                     t.Write("n" + n + ".jpg", i % 3 ? "GIF89a" : "");
                     t.Write("p" + n + ".jpg",
                             MakeJpeg(32, 32,
                                      {.seed = static_cast<uint64_t>(i),
                                       .paddingBytes = 4096u * static_cast<size_t>(i)}));
                 }
                 t.Folder("f.jpg");
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = false,
         .logHolds = "j10.jpg"},
        {.name = "a failure in the middle: a folder named like a descriptor",
         .build =
             [](const Tree& t) {
                 // When 115 fails, readers may already have taken in images after it. None of
                 // those may leave a log line or a descriptor, because the one-job scan never gets
                 // to them.
                 ManyImages(t, ".", 40);
                 t.Folder("115.texture.txt");  // the descriptor of 115.tga, a semitransparent TGA
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = false,
         .logHolds = "Cannot create file"},
        {.name = "a failure in the middle: a colour map cut short",
         .build =
             [](const Tree& t) {
                 ManyImages(t, ".", 30);
                 // The name sorts between 112.tga and 113.jpg, in the middle of the walk. A map of
                 // 256 entries of 24 bits needs 768 bytes, and the whole file has 100, so reading
                 // the map runs past its end.
                 t.Write("112a.tga", TgaBuilder()
                                         .Type(1)
                                         .ColourMap(1, 256, 24)
                                         .Size(4, 4)
                                         .Depth(8)
                                         .TruncateTo(100)
                                         .Bytes());
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = false,
         .logHolds = "Read beyond end of file"},
        {.name = "images removed and grown after the listing, before their turn",
         .build =
             [](const Tree& t) {
                 ManyImages(t, ".", 36);
                 t.Write("120x.tga", TgaCut());
             },
         .onLog =
             [](const Tree& t, const std::string& line) {
                 // 100.tga is the first image handed on, so the changes below come once, after the
                 // folder was listed and before the turn of the files they touch.
                 if (line != t.At("100.tga"))
                     return;
                 // A reader may have read these files already. The result must still be what the
                 // walk would find at their turn: 103.tga and 107.jpg are gone, and 120x.tga, one
                 // byte short when built, is complete.
                 t.Remove("103.tga");
                 t.Remove("107.jpg");
                 t.Write("104.TGA", TgaCut());
                 t.Write("120x.tga", TgaBuilder().Size(8, 8).Depth(24).Bytes());
                 t.Write("105.jpg", MakeJpeg(240, 180));
             },
         .check = false,
         .subFolders = false,
         .logHolds = "120x.tga"},
        {.name = "a TGA changed right after its path is logged",
         .build = [](const Tree& t) { ManyImages(t, ".", 24); },
         .onLog =
             [](const Tree& t, const std::string& line) {
                 // The change falls between the log line of the image and the use of its contents,
                 // the last moment at which an early reading can go out of date.
                 if (line == t.At("109.tga"))
                     t.Write("109.tga", TgaCut());
                 if (line == t.At("112.tga"))
                     t.Remove("112.tga");
             },
         .check = false,
         .subFolders = false,
         .logHolds = "File not found : \"112.tga\""},
        {.name = "the check's findings in order",
         .build =
             [](const Tree& t) {
                 t.Folder("sub");
                 ManyImages(t, "sub", 18);
                 ManyImages(t, ".", 30);
                 // Most images here have no descriptor. The one for 103 ends its lines with LF
                 // where the writer uses CRLF, and 109 has a folder where the file should be, so
                 // the findings are of several sorts and their order can be compared.
                 t.Write("100.texture.txt", "Primary=100.tga\r\nTile=st\r\n");
                 t.Write("102.texture.txt", "Primary=102.bmp\r\nTile=st\r\n");
                 t.Write("103.texture.txt", "Primary=103.tga\nTile=st\n");
                 t.Folder("109.texture.txt");
             },
         .onLog = nullptr,
         .check = true,
         .subFolders = true,
         .logHolds = ": differs: "},
        {.name = "descriptors already there: rewritten alike, stale, or changed before their turn",
         .build =
             [](const Tree& t) {
                 t.Folder("sub");
                 ManyImages(t, "sub", 20);
                 ManyImages(t, ".", 36);
                 // A scan with one job writes them all; a few are then made stale.
                 AppState state;
                 // One job here whatever count is being tested, so that every run starts from the
                 // same descriptors.
                 state.readingJobs = 1;
                 state.conversionOptions.ScanSubFolders = true;
                 fixtures::FakeUserInterface ui;
                 FindImages(state, ui, t.dir.folderString());
                 // Covers a descriptor with another image's name, one with text that is no
                 // descriptor, and one that is missing; the rest already hold what the scan would
                 // write.
                 t.Write("101.texture.txt", "Primary=stale.jpg\r\nTile=st\r\n");
                 t.Write("sub/103.texture.txt", "x");
                 t.Remove("109.texture.txt");
#ifndef _WIN32
                 // Replaced by the new descriptor: never opened, not even to start its reading.
                 t.Remove("sub/106.texture.txt");
                 // ASSERT_EQ leaves only this lambda: if mkfifo fails, the test is marked as
                 // failed, but RunCase still scans the tree.
                 ASSERT_EQ(mkfifo(t.At("sub/106.texture.txt").c_str(), 0644), 0);
#endif
             },
         .onLog =
             [](const Tree& t, const std::string& line) {
                 // Images in sub come before those of the root, so this fires when sub is done. A
                 // reader may by then have seen 112.texture.txt in its right form; the scan has to
                 // notice the new text and write the descriptor again.
                 if (line == t.At("100.tga"))
                     t.Write("112.texture.txt", "Primary=changed.tga\r\nTile=st\r\n");
             },
         .check = false,
         .subFolders = true,
         .logHolds = "112.tga"},
        {.name = "PNGs among the other kinds in nested folders",
         .build =
             [](const Tree& t) {
                 t.Folder("a");
                 t.Folder("a/deep");
                 ManyImages(t, "a", 20);
                 ManyPngs(t, "a", 30);
                 // Starting at 3 makes 303.png, one of the files cut short, the first image of
                 // this folder.
                 ManyPngs(t, "a/deep", 9, 3);
                 ManyImages(t, ".", 12);
                 ManyPngs(t, ".", 21);
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = true,
         .logHolds = "The PNG is cut short.",
         .pngs = true},
        {.name = "PNGs, the kind off",
         .build =
             [](const Tree& t) {
                 ManyImages(t, ".", 12);
                 // Two PNGs of each of the seven kinds, good and bad. With the kind off, not even
                 // the broken ones may cause a line.
                 ManyPngs(t, ".", 14);
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = false,
         .logHolds = "100.tga",
         .pngs = false},
        {.name = "PNGs changed right after their paths are logged",
         .build = [](const Tree& t) { ManyPngs(t, ".", 28); },
         .onLog =
             [](const Tree& t, const std::string& line) {
                 // The three changes come at different distances: 302.png is replaced two images
                 // before its turn, 307.png right after its own path is logged, and 310.png is
                 // removed one image ahead.
                 if (line == t.At("300.png"))
                     t.Write("302.png",
                             PngBuilder().Size(4, 4).Format(6, 8).Fill({0, 0, 0, 7}).Bytes());
                 if (line == t.At("307.png"))
                     t.Write("307.png", "cut");
                 if (line == t.At("309.png"))
                     t.Remove("310.png");
             },
         .check = false,
         .subFolders = false,
         .logHolds = "File not found : \"310.png\"",
         .pngs = true},
        {.name = "the check's findings with PNGs",
         .build =
             [](const Tree& t) {
                 ManyImages(t, ".", 14);
                 ManyPngs(t, ".", 28);
                 // Only these two PNGs have a descriptor to be compared with; the other 26 have
                 // none.
                 t.Write("300.texture.txt", "Primary=300.png\r\nTile=st\r\n");
                 t.Write("302.texture.txt", "Primary=302.png\r\nTile=st\r\n");
             },
         .onLog = nullptr,
         .check = true,
         .subFolders = false,
         .logHolds = "every alpha byte is 0",
         .pngs = true},
#ifndef _WIN32
        {.name = "an image that is a link to an earlier image's descriptor",
         .build =
             [](const Tree& t) {
                 ManyImages(t, ".", 12);
                 // a.texture.txt holds a TGA until a.bmp's descriptor replaces it.
                 t.Write("a.bmp", "BM");
                 t.Write("a.texture.txt", Tga24());
                 // The link leads to a name, not to fixed contents. A reader that opens b.tga
                 // early finds a TGA, but by its turn a.bmp's descriptor has taken that name, and
                 // the later state is the one that must count.
                 ASSERT_EQ(symlink("a.texture.txt", t.At("b.tga").c_str()), 0);
             },
         .onLog = nullptr,
         .check = false,
         .subFolders = false,
         .logHolds = "b.tga"},
#endif
    };
    return cases;
}

TEST(ReadAheadTest, ScansGiveTheSameOutputWithOneJobAndWithSeveral) {
    for (const Case& c : Cases())
        ExpectTheSameWithEveryJobCount(c);
}

TEST(ReadAheadTest, JobCountsStayWithinTheirBounds) {
    EXPECT_EQ(ReadingJobsFor(1), 1u);
    EXPECT_EQ(ReadingJobsFor(5), 5u);
    EXPECT_EQ(ReadingJobsFor(kMostReadingJobs + 1), kMostReadingJobs);
    // 0 asks for a number chosen by the function itself, so only its range can be tested, not its
    // value.
    const unsigned byDefault = ReadingJobsFor(0);
    EXPECT_GE(byDefault, 1u);
    EXPECT_LE(byDefault, kMostReadingJobs);
}

// A reader that is dropped while it reads a large TGA stops at its next piece: the scan's
// failure comes without waiting for the whole file, and no thread is left behind.
TEST(ReadAheadTest, AFailureDropsTheReadingsQueuedAfterIt) {
    TempFolder dir;
    // This image is first in the folder, and the folder made next blocks its descriptor, so the
    // scan fails while the six TGAs are still waiting their turn.
    WriteBytes(dir / "a.bmp", "BM");
    MakeFolder(dir / "a.texture.txt");
    // Each has 1024 x 1024 x 4 bytes of pixels, 4 MiB, so readers are likely still at work on them
    // when the failure comes.
    for (int i = 0; i < 6; ++i)
        WriteBytes(dir / ("b" + std::to_string(i) + ".tga"),
                   TgaBuilder().Size(1024, 1024).Depth(32).Bytes());
    AppState state;
    state.readingJobs = 4;
    fixtures::FakeUserInterface ui;
    std::string failure;
    try {
        FindImages(state, ui, dir.folderString());
    } catch (const OperationFailure& f) {
        failure = f.what();
    }
    EXPECT_NE(failure.find("Cannot create file"), std::string::npos);
    // Only the failing image was handed on: readings that were started or queued must not add
    // lines of their own.
    EXPECT_EQ(ui.log, std::vector<std::string>{dir / "a.bmp"});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ReadBytes(dir / ("b" + std::to_string(i) + ".texture.txt")), "");
}

}  // namespace
}  // namespace pixanote
