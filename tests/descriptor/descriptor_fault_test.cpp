// The descriptor writer and the inspections against a hostile disk: full disks, targets that
// cannot be created, images that change while they are read, names that would break a line.

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "descriptor/make_pixanote.h"
#include "formats/jpeg_check.h"
#include "formats/tga_inspection.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "platform/process.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_ui.h"
#include "tests/support/folder_listing.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::FailureOf;
using fixtures::FakeUserInterface;
using fixtures::FilesIn;
using fixtures::MakeFolder;
using fixtures::MakeJpeg;
using fixtures::NamesIn;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

using Lines = std::vector<std::string>;

#ifndef _WIN32
// Runs `action` in a child process whose files may not grow past `limit` bytes (a full disk, as
// a write sees it) and returns the failure message it met, "(no failure)" or "(crashed)".
std::string FailureWithFileLimit(rlim_t limit, const std::function<void()>& action) {
    // The child's memory is its own after the fork, so its message has to come back through a
    // pipe.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "(no pipe)";
    // The limit is set in a child because an ordinary process cannot raise a lowered hard limit
    // again; set here, it would hamper the remaining tests.
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. With the
        // signal ignored the write fails with an error instead, as on a full disk.
        process::IgnoreFileSizeSignal();
        rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        std::string message = FailureOf(action);
        // The size limit applies to files and not to pipes, so the message gets through even with
        // a limit of 0.
        ssize_t ignored = write(pipeFds[1], message.data(), message.size());
        (void)ignored;
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent,
        // which would otherwise do the test program's work twice.
        _exit(0);
    }
    // The parent must close its copy of the write end, or the read loop below would wait for an
    // end of file that cannot come.
    close(pipeFds[1]);
    std::string message;
    char buffer[256];
    ssize_t got;
    // Reading to the end before waitpid keeps a child with a long message from blocking on a full
    // pipe while the parent waits for it.
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal and a non-zero exit status both count as a crash, whatever was read
    // before.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(crashed)";
    return message;
}
#endif  // _WIN32

#ifndef _WIN32
// The limits close in on the exact size of the new descriptor: 15 + 13 + 9 + 27 = 64 bytes. With
// 63 the write must fail and leave the folder as it was, with 64 it must succeed.
TEST(DescriptorOnAFullDisk, FailsWithStreamWriteErrorAndKeepsTheOldDescriptorByteForByte) {
    const std::string old = "Primary=old.tga\r\nTile=st\r\nkept by a full disk\r\n";
    const std::string fourLines =
        "Primary=t.tga\r\nAlpha=t.tga\r\nTile=st\r\nAlphaHint=semitransparent\r\n";
    struct Case {
        const char* name;
        rlim_t limit;
        bool hasOld;
        std::string message;
    } cases[] = {
        {.name = "no room at all", .limit = 0, .hasOld = true, .message = "Stream write error"},
        {.name = "room for one byte", .limit = 1, .hasOld = true, .message = "Stream write error"},
        {.name = "one byte short",
         .limit = fourLines.size() - 1,
         .hasOld = true,
         .message = "Stream write error"},
        {.name = "one byte short, no old descriptor",
         .limit = fourLines.size() - 1,
         .hasOld = false,
         .message = "Stream write error"},
        {.name = "just enough room",
         .limit = fourLines.size(),
         .hasOld = true,
         .message = "(no failure)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // Written by the parent, which has no limit. The alpha of 9 makes the image
        // semitransparent, so that the descriptor needs all four lines.
        WriteBytes(dir / "t.tga", TgaBuilder().Size(2, 2).Depth(32).SetAlpha(2, 9).Bytes());
        if (c.hasOld)
            WriteBytes(dir / "t.texture.txt", old);
        const auto before = FilesIn(dir.path());

        // The state and the fake interface live and die in the child; what can be checked
        // afterwards is the message and the files on disk.
        std::string message = FailureWithFileLimit(c.limit, [&] {
            AppState state;
            FakeUserInterface ui;
            MakePixanote(state, ui, dir / "t.tga", ImageKind::Tga);
        });
        EXPECT_EQ(message, c.message);
        // Success rightly changes the folder, so the new content is checked in place of the
        // comparison with the earlier listing. It also shows that a fresh AppState lets an old
        // descriptor be replaced.
        if (message == "(no failure)") {
            EXPECT_EQ(ReadBytes(dir / "t.texture.txt"), fourLines);
            continue;
        }
        // Not a byte lost, and no temporary file left beside the descriptor.
        EXPECT_EQ(FilesIn(dir.path()), before);
    }
}
#endif  // _WIN32

#ifndef _WIN32
// Tries to describe `image` (a BMP, relative to the folder) with Overwrite on, expecting the
// "Cannot create file" failure for `descriptor` and not a byte changed in the folder's tree.
void ExpectCannotCreate(const TempFolder& dir, const std::string& image,
                        const std::string& descriptor, const std::string& reason) {
    const auto before = FilesIn(dir.path());
    // Compared besides the folder itself, so that a file left behind inside "locked" would show as
    // well.
    const auto lockedBefore = FilesIn(dir / "locked");
    AppState state;
    state.conversionOptions.Overwrite = true;
    FakeUserInterface ui;
    // The slash binds tighter than the plus, so the full path is built first and then set into the
    // message.
    EXPECT_EQ(FailureOf([&] { MakePixanote(state, ui, dir / image, ImageKind::Bmp); }),
              "Cannot create file \"" + dir / descriptor + "\". " + reason);
    // The failure leaves as an exception and adds no log line of its own.
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(FilesIn(dir.path()), before);
    EXPECT_EQ(FilesIn(dir / "locked"), lockedBefore);
}
#endif  // _WIN32

#ifndef _WIN32
// Gives each test a fresh folder with two targets that refuse a descriptor: one in a read-only
// subfolder, one that is itself a read-only file.
class DescriptorTargets : public ::testing::Test {
protected:
    DescriptorTargets() {
        MakeFolder(dir / "locked");
        WriteBytes(dir / "locked/wall.bmp", "");
        WriteBytes(dir / "ro.bmp", "");
        WriteBytes(dir / "ro.texture.txt", "read-only descriptor");
        chmod((dir / "ro.texture.txt").c_str(), 0444);
        // This has to come last: once the folder is read-only, wall.bmp could no longer be created
        // in it.
        chmod((dir / "locked").c_str(), 0555);
    }
    TempFolder dir;
};
#endif  // _WIN32

#ifndef _WIN32
TEST_F(DescriptorTargets, InAMissingFolderOrReadOnlyAreNamedByTheirAbsolutePath) {
    {
        SCOPED_TRACE("a missing folder");
        ExpectCannotCreate(dir, "gone/wall.bmp", "gone/wall.texture.txt",
                           "No such file or directory");
    }
    {
        SCOPED_TRACE("a read-only descriptor");
        // Expected for root as well, whom the file mode alone would not stop. Nor would it stop a
        // rename over the file, since the folder around it is writable.
        ExpectCannotCreate(dir, "ro.bmp", "ro.texture.txt", "Permission denied");
    }
}
#endif  // _WIN32

#ifndef _WIN32
TEST_F(DescriptorTargets, InAReadOnlyFolderAreNamedByTheirAbsolutePath) {
    // The kernel does not hold root to a folder's permission bits, so the expected failure would
    // not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    ExpectCannotCreate(dir, "locked/wall.bmp", "locked/wall.texture.txt", "Permission denied");
}
#endif  // _WIN32

// A real file read through InputFile, with something done to the file on disk right after a
// given read (the first one reads the header).
class ChangingFile final : public ByteSource {
public:
    // Takes over the open file, while the path stays with the caller; the change can therefore act
    // on the disk behind the reader's back.
    ChangingFile(fs::InputFile file, size_t afterRead, std::function<void()> change)
        : file_(std::move(file)), afterRead_(afterRead), change_(std::move(change)) {}
    uint64_t Size() const override { return file_.Size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
        // The read comes before the change, so it still delivers the old bytes and the next read
        // is the first to meet the new state.
        size_t got = file_.ReadAt(offset, buffer, size);
        // Reads are counted from 1 and the count passes the chosen number once, so the change runs
        // a single time.
        if (++reads_ == afterRead_)
            change_();
        return got;
    }

private:
    fs::InputFile file_;
    size_t afterRead_;
    size_t reads_ = 0;
    std::function<void()> change_;
};

#ifndef _WIN32
// The first read takes the header and each later one a chunk of pixels, so a change after read 3
// comes when two of the four chunks have been read. Lost pixels must lead to a refusal; a file
// that still holds enough of them is judged by the bytes the reads deliver.
TEST(ImagesThatChangeWhileRead, AreRefusedOrJudgedWholeNeverMisread) {
    const uint16_t side = 512;  // 1 MiB of 32-bit pixels: four chunks
    const TgaBuilder masked = TgaBuilder().Size(side, side).Depth(32);
    const std::string image = masked.Bytes();
    const off_t pixelsStart = static_cast<off_t>(masked.PixelOffset());
    struct Case {
        const char* name;
        size_t afterRead;
        // An ASSERT in here leaves just this function and not the test, though it still marks the
        // test as failed.
        std::function<void(const std::string& path, const TempFolder& dir)> change;
        bool passed;
        AlphaKind alphaKind;
    } cases[] = {
        {.name = "cut to its header",
         .afterRead = 1,
         .change = [&](const std::string& path,
                       const TempFolder&) { ASSERT_EQ(truncate(path.c_str(), pixelsStart), 0); },
         .passed = false,
         .alphaKind = AlphaKind::None},
        {.name = "emptied",
         .afterRead = 1,
         .change = [](const std::string& path,
                      const TempFolder&) { ASSERT_EQ(truncate(path.c_str(), 0), 0); },
         .passed = false,
         .alphaKind = AlphaKind::None},
        {.name = "cut inside its third chunk",
         .afterRead = 3,
         .change =
             [&](const std::string& path, const TempFolder&) {
                 // Leaves the first two chunks whole and 100 bytes of the third, so the fourth
                 // read comes up short.
                 ASSERT_EQ(truncate(path.c_str(), pixelsStart + 2 * kTgaChunkBytes + 100), 0);
             },
         .passed = false,
         .alphaKind = AlphaKind::None},
        // the open file is still the old one
        {.name = "replaced by another file",
         .afterRead = 1,
         .change =
             [](const std::string& path, const TempFolder& dir) {
                 WriteBytes(dir / "other.tga",
                            TgaBuilder().Size(1, 1).Depth(32).FillAlpha(7).Bytes());
                 // The rename gives the path to another file, but the open handle keeps reading
                 // the old one, hence the verdict for the first image.
                 ASSERT_EQ(rename((dir / "other.tga").c_str(), path.c_str()), 0);
             },
         .passed = true,
         .alphaKind = AlphaKind::Masked},
        // read as it is when the read comes
        {.name = "rewritten in place",
         .afterRead = 2,
         .change =
             [&](const std::string& path, const TempFolder&) {
                 int fd = open(path.c_str(), O_WRONLY);
                 ASSERT_GE(fd, 0);
                 const char alpha = static_cast<char>(128);
                 // The offset is the fourth byte, the alpha, of the third chunk's first pixel.
                 // That chunk has not been read yet after read 2, so the value 128 is seen and
                 // turns masked into semitransparent.
                 EXPECT_EQ(pwrite(fd, &alpha, 1, pixelsStart + 2 * kTgaChunkBytes + 3), 1);
                 close(fd);
             },
         .passed = true,
         .alphaKind = AlphaKind::Semitransparent},
        {.name = "grown",
         .afterRead = 1,
         .change =
             [](const std::string& path, const TempFolder&) {
                 // Append mode leaves the pixels in place; bytes added after them do not change
                 // the verdict.
                 FILE* file = std::fopen(path.c_str(), "ab");
                 ASSERT_NE(file, nullptr);
                 std::fputs("trailing bytes", file);
                 std::fclose(file);
             },
         .passed = true,
         .alphaKind = AlphaKind::Masked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir / "t.tga";
        WriteBytes(path, image);
        std::optional<fs::InputFile> file = fs::InputFile::Open(path).file;
        ASSERT_TRUE(file);
        // The lambda refers to this row, path and folder, which all outlive the source.
        ChangingFile source(std::move(*file), c.afterRead, [&] { c.change(path, dir); });

        ImageVerdict verdict = InspectTga(source, "t.tga");
        EXPECT_EQ(verdict.passed, c.passed);
        // A passed image has an empty refusal. The text names the file as it was given to
        // InspectTga, not by its path on disk.
        EXPECT_EQ(verdict.refusal, c.passed ? "" : "Couldn't read file \"t.tga\".");
        EXPECT_EQ(verdict.alphaKind, c.alphaKind);
    }
}
#endif  // _WIN32

#ifndef _WIN32
TEST(ImagesThatChangeWhileRead, AJpegCutAfterItsFirstChunkIsPassedOverSilently) {
    // An APP1 segment of 6000 bytes puts the frame header beyond the first 4096-byte read.
    std::string jpeg = MakeJpeg(16, 16);
    std::string segment = "\xFF\xE1";
    // The length field counts its own two bytes: 6000 + 2 = 6002, stored high byte first as 23 and
    // 114.
    segment += static_cast<char>(6002 >> 8);
    segment += static_cast<char>(6002 & 0xFF);
    segment.append(6000, 'x');
    // The segment goes in right after the two-byte start marker and fills offsets 2 to 6005, so
    // what followed the marker now begins at 6006.
    jpeg = jpeg.substr(0, 2) + segment + jpeg.substr(2);
    // The cuts leave nothing, exactly the first read, or all but the last two bytes of the
    // segment. None of them reaches the frame header.
    for (off_t cut : {off_t{0}, off_t{4096}, off_t{6004}}) {
        SCOPED_TRACE(cut);
        TempFolder dir;
        const std::string path = dir / "p.jpg";
        WriteBytes(path, jpeg);
        std::optional<fs::InputFile> file = fs::InputFile::Open(path).file;
        ASSERT_TRUE(file);
        ChangingFile source(std::move(*file), 1,
                            [&] { ASSERT_EQ(truncate(path.c_str(), cut), 0); });
        EXPECT_FALSE(JpegHeaderAccepted(source));
    }
}
#endif  // _WIN32

#ifndef _WIN32
// A descriptor is made of lines, so a file name with a line break cannot be put into it. A TGA is
// inspected first: its path is logged, and a refusal is reported in place of the remark about the
// name.
TEST(NamesWithALineBreak, GetALogLineInsteadOfADescriptor) {
    const std::string passes = TgaBuilder().Size(1, 1).Depth(32).Bytes();
    // Type 10 is a compressed TGA, which is refused before its name matters.
    const std::string refused = TgaBuilder().Type(10).Bytes();
    struct Case {
        const char* name;
        std::string image;
        // False means ImageKind::Bmp, for the JPG row too.
        bool isTga;
        std::string bytes;
        Lines log;  // "PATH" stands for the image's path
    } cases[] = {
        {.name = "LF in a BMP",
         .image = "a\nb.bmp",
         .isTga = false,
         .bytes = "",
         .log = {"Couldn't describe \"a?b.bmp\". Its name holds a line break."}},
        {.name = "CR LF in a JPG",
         .image = "\r\nphoto.jpg",
         .isTga = false,
         .bytes = "",
         .log = {"Couldn't describe \"??photo.jpg\". Its name holds a line break."}},
        {.name = "CR in a TGA that passes",
         .image = "cr\r.tga",
         .isTga = true,
         .bytes = passes,
         .log = {"PATH", "Couldn't describe \"cr?.tga\". Its name holds a line break."}},
        {.name = "LF in a TGA that is refused",
         .image = "bad\n.tga",
         .isTga = true,
         .bytes = refused,
         .log = {"PATH", "Compressed TGAs not supported \"bad\n.tga\"."}},
    };
    for (const Case& c : cases) {
        // With Overwrite on the folder holds just the image, with it off also an old descriptor;
        // the log has to be the same both times.
        for (bool overwrite : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (overwrite ? ", Overwrite on" : ", Overwrite off"));
            TempFolder dir;
            const std::string path = dir / c.image;
            WriteBytes(path, c.bytes);
            // With Overwrite off an old descriptor is there; either way none is written.
            if (!overwrite)
                WriteBytes(path::DescriptorPathFor(path), "old");
            const auto before = FilesIn(dir.path());
            AppState state;
            state.conversionOptions.Overwrite = overwrite;
            FakeUserInterface ui;

            MakePixanote(state, ui, path, c.isTga ? ImageKind::Tga : ImageKind::Bmp);
            Lines expected = c.log;
            // The path is known only once the temporary folder exists, so it is filled in here. It
            // is logged with its line break unchanged.
            for (std::string& line : expected)
                if (line == "PATH")
                    line = path;
            EXPECT_EQ(ui.log, expected);
            EXPECT_EQ(FilesIn(dir.path()), before);
        }
    }
}
#endif  // _WIN32

#ifndef _WIN32
// The descriptor holds the bare file name, so a line break in the folder's name does not get into
// it.
TEST(NamesWithALineBreak, InAFolderNameDoNotStopTheDescriptor) {
    TempFolder dir;
    MakeFolder(dir / "two\nlines");
    AppState state;
    FakeUserInterface ui;
    // No wall.bmp was written: a BMP is described from its name alone, without being opened.
    MakePixanote(state, ui, dir / "two\nlines/wall.bmp", ImageKind::Bmp);
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(ReadBytes(dir / "two\nlines/wall.texture.txt"), "Primary=wall.bmp\r\nTile=st\r\n");
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote
