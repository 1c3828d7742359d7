/*
 * Exercises listing folders and opening, reading and replacing files, mostly on real entries in a
 * temporary folder that each test fills for itself. The tests of replacing look at the target's
 * bytes and often at the rest of the folder too, so that a stray temporary file shows. Failure
 * messages are compared word for word. What would affect the whole process is contained: the
 * file-size limit is set in a forked child, and the working folder is put back before the result
 * is checked. Tests that need POSIX calls are left out on Windows.
 */
#include "platform/file_system.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "platform/process.h"
#include "tests/support/failure_of.h"
#include "tests/support/folder_listing.h"
#include "tests/support/pack_beside_outside.h"
#include "tests/support/temp_folder.h"

namespace pixanote::fs {
namespace {

using fixtures::Exists;
using fixtures::FailureOf;
using fixtures::FolderState;
using fixtures::MakeFolder;
#ifndef _WIN32
using fixtures::MakeSocket;
#endif
using fixtures::NamesIn;
using fixtures::PackBesideOutside;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;

#ifndef _WIN32
// Digits compare as bytes and not as numbers, so "10.bmp" comes before "9.bmp". The accented name
// comes last only if its first byte, 0xC3, is compared as unsigned. With both "a.bmp" and "A.bmp"
// in one folder, the test needs a file system that tells case apart.
TEST(FolderSnapshot, OrdersNamesAsWindowsFoldersDo) {
    TempFolder dir;
    for (const char* name :
         {"b.bmp", "a.bmp", "A.bmp", "_x.tga", "10.bmp", "9.bmp", "Z.jpg", "\xC3\xA9.bmp"})
        WriteBytes(dir / name, "");
    // '_' (0x5F) sorts after the letters folded to upper case; A.bmp before a.bmp by raw bytes.
    EXPECT_EQ(NamesIn(dir.path()),
              (std::vector<std::string>{"10.bmp", "9.bmp", "A.bmp", "a.bmp", "b.bmp", "Z.jpg",
                                        "_x.tga", "\xC3\xA9.bmp"}));
}
TEST(FolderSnapshot, ReportsFoldersHiddenNamesAndLinks) {
    TempFolder dir;
    MakeFolder(dir / "sub");
    MakeFolder(dir / ".hidden");
    WriteBytes(dir / "file.bmp", "");
    // The link leads back to the listed folder itself. It has to be reported as a folder, by what
    // it leads to, and as a link as well, which is how a walk down the tree can tell it from a
    // real subfolder.
    ASSERT_EQ(symlink(dir.path().c_str(), (dir / "loop").c_str()), 0);
    const FolderSnapshot entries = fixtures::SnapshotOf(dir.folderString());
    // Four entries means that "." and ".." are left out. The count is asserted because the lines
    // below index up to 3.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, ".hidden");
    EXPECT_TRUE(entries[0].isHidden && entries[0].isFolder && !entries[0].isSymlink);
    EXPECT_EQ(entries[1].name, "file.bmp");
    EXPECT_TRUE(!entries[1].isFolder && !entries[1].isHidden);
    EXPECT_EQ(entries[2].name, "loop");
    EXPECT_TRUE(entries[2].isFolder && entries[2].isSymlink);
    EXPECT_EQ(entries[3].name, "sub");
    EXPECT_TRUE(entries[3].isFolder && !entries[3].isSymlink);
}
#endif  // _WIN32

// A missing folder and a plain file both give an empty snapshot and no failure, so emptiness alone
// does not tell a caller that the folder exists.
TEST(FolderSnapshot, YieldsNothingForAFolderThatCannotBeListed) {
    TempFolder dir;
    EXPECT_TRUE(fixtures::SnapshotOf(dir / "missing").empty());
    WriteBytes(dir / "file", "x");
    EXPECT_TRUE(fixtures::SnapshotOf(dir / "file").empty());
}

#ifndef _WIN32
TEST(FileTests, TellFilesFromFolders) {
    TempFolder dir;
    WriteBytes(dir / "f", "");
    MakeFolder(dir / "d");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    EXPECT_TRUE(IsExistingFile(dir / "f"));
    EXPECT_FALSE(IsExistingFile(dir / "d"));
    EXPECT_FALSE(IsExistingFile(dir / "missing"));
    // A FIFO counts as an existing file although InputFile::Open refuses it, so a true result here
    // does not promise that the entry can be read.
    EXPECT_TRUE(IsExistingFile(dir / "pipe"));
    EXPECT_TRUE(IsExistingFolder(dir / "d"));
    EXPECT_FALSE(IsExistingFolder(dir / "f"));
}
// Whether the first page of the file at `path` is in the page cache.
bool FirstPageCached(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Mapping a file does not read its pages in, so asking the question leaves the answer
    // unchanged. The mapping also holds the file by itself, which is why the descriptor can be
    // closed at once.
    const long page = sysconf(_SC_PAGESIZE);
    void* mapped = mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return false;
    // mincore fills one byte for each page, and only the lowest bit of it has a defined meaning,
    // hence the mask below.
    unsigned char resident = 0;
    const bool asked = mincore(mapped, static_cast<size_t>(page), &resident) == 0;
    munmap(mapped, static_cast<size_t>(page));
    return asked && (resident & 1) != 0;
}

// Pushes the file out of the cache, asks for it to be read in, then polls until its first page
// shows up.
TEST(StartReadingIn, BringsAFileIntoTheCacheWithoutReadingIt) {
    TempFolder dir;
    const std::string path = dir / "a.texture.txt";
    // 3,000 bytes fit into a single page of 4,096, so looking at the first page covers the whole
    // file.
    WriteBytes(path, std::string(3000, 'x'));
    // Written out first: only clean pages leave the cache when told to.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    fsync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
    // If the page stays in memory even after it was dropped, the check at the end would pass
    // without any reading, so there is nothing to test.
    if (FirstPageCached(path))
        GTEST_SKIP() << "this file system keeps its files in memory";

    // The loop after it allows up to 10,000 waits of 1 ms, about ten seconds, and stops as soon as
    // the page is there.
    StartReadingIn(path);
    // The read was started, not waited for: it lands soon after.
    for (int wait = 0; wait < 10000 && !FirstPageCached(path); ++wait)
        usleep(1000);
    EXPECT_TRUE(FirstPageCached(path));
    // The bytes are read only after the cache was checked, since reading them would itself bring
    // the page in.
    EXPECT_EQ(ReadBytes(path), std::string(3000, 'x'));
}

TEST(InputFile, ReadsRegularFilesAndRefusesEverythingElseWithoutBlocking) {
    TempFolder dir;
    WriteBytes(dir / "f", "hello");
    MakeFolder(dir / "d");
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would wait
    // for good. That the test comes to an end is part of what it shows.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);

    std::optional<InputFile> file = InputFile::Open(dir / "f").file;
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), 5u);
    char buffer[8] = {};
    // From offset 1 of the five bytes only four are left, so a request for eight returns 4. Offset
    // 9 lies past the end and gives 0, not an error.
    EXPECT_EQ(file->ReadAt(1, buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "ello");
    EXPECT_EQ(file->ReadAt(9, buffer, sizeof buffer), 0u);

    OpenedFile missing = InputFile::Open(dir / "missing");
    EXPECT_FALSE(missing.file);
    EXPECT_EQ(missing.failure.systemError, ENOENT);
    OpenedFile folder = InputFile::Open(dir / "d");
    EXPECT_FALSE(folder.file);
    EXPECT_EQ(folder.failure.systemError, EISDIR);
    EXPECT_FALSE(InputFile::Open(dir / "pipe").file);
}

// The kind says how a caller should regard the name, and the system error says why the open
// failed. The two vary separately: "missing/f" and "f/f" are both Missing, one with ENOENT and the
// other with ENOTDIR, because "f" is a file and cannot be stepped through.
TEST(InputFile, SaysWhatItMetWhenItOpensNothing) {
    TempFolder dir;
    WriteBytes(dir / "f", "hello");
    MakeFolder(dir / "d");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(symlink("d", (dir / "to-folder").c_str()), 0);
    // A socket fails the open itself (ENXIO), where a FIFO opens and is then refused.
    MakeSocket(dir / "socket");

    using Kind = OpenFailure::Kind;
    struct Case {
        const char* name;
        Kind kind;
        int error;
    };
    std::vector<Case> cases = {
        {.name = "missing", .kind = Kind::Missing, .error = ENOENT},
        {.name = "dangling", .kind = Kind::Missing, .error = ENOENT},
        {.name = "missing/f", .kind = Kind::Missing, .error = ENOENT},
        {.name = "f/f", .kind = Kind::Missing, .error = ENOTDIR},
        {.name = "d", .kind = Kind::Folder, .error = EISDIR},
        {.name = "to-folder", .kind = Kind::Folder, .error = EISDIR},
        {.name = "pipe", .kind = Kind::NotARegularFile, .error = ENXIO},
        {.name = "socket", .kind = Kind::NotARegularFile, .error = ENXIO},
    };
    // With all permissions taken away, a folder is still recognised as a folder, now with EACCES
    // in place of EISDIR. "closed/f" does exist, but its folder may not be searched, so it counts
    // as Missing and only EACCES tells the difference.
    if (geteuid() != 0) {  // root opens any file and lists any folder
        WriteBytes(dir / "locked", "hello");
        ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
        MakeFolder(dir / "locked-folder");
        ASSERT_EQ(chmod((dir / "locked-folder").c_str(), 0), 0);
        MakeFolder(dir / "closed");
        WriteBytes(dir / "closed/f", "hello");
        ASSERT_EQ(chmod((dir / "closed").c_str(), 0), 0);
        cases.push_back({.name = "locked", .kind = Kind::Unreadable, .error = EACCES});
        cases.push_back({.name = "locked-folder", .kind = Kind::Folder, .error = EACCES});
        cases.push_back({.name = "closed/f", .kind = Kind::Missing, .error = EACCES});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedFile opened = InputFile::Open(dir / c.name);
        EXPECT_FALSE(opened.file);
        EXPECT_EQ(opened.failure.kind, c.kind);
        EXPECT_EQ(opened.failure.systemError, c.error);
    }
    if (geteuid() != 0) {  // so that they can be removed
        // Only the folders need their mode back: removing a file depends on the folder around it,
        // but a folder has to be opened before it can be emptied.
        for (const char* folder : {"locked-folder", "closed"})
            EXPECT_EQ(chmod((dir / folder).c_str(), 0755), 0);
    }
}
#endif  // _WIN32

// The old text has 44 bytes and the new one 24, so writing over it without cutting the file would
// leave 20 old bytes at the end.
TEST(ReplaceFile, WritesTheExactBytesAndReplacesALongerFileWhole) {
    TempFolder dir;
    std::string target = dir / "x.texture.txt";
    WriteBytes(target, "a much longer old text that must not survive");
    ReplaceFile(target, "Primary=x.bmp\r\nTile=st\r\n", AtLink::ReplaceLink);
    EXPECT_EQ(ReadBytes(target), "Primary=x.bmp\r\nTile=st\r\n");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"x.texture.txt"});
}

#ifndef _WIN32
TEST(ReplaceFile, KeepsTheModeOfTheFileItReplaces) {
    TempFolder dir;
    std::string target = dir / "x.ini";
    WriteBytes(target, "old");
    // 0640 differs from the 0644 a new file usually gets, so a replacement that does not carry the
    // mode over is noticed.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ReplaceFile(target, "new", AtLink::WriteThrough);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
TEST(ReplaceFile, WritesThroughASymbolicLinkWhenToldTo) {
    TempFolder dir;
    WriteBytes(dir / "real.txt", "old");
    ASSERT_EQ(symlink("real.txt", (dir / "link.txt").c_str()), 0);
    // The link must still be a link afterwards. A file simply renamed over "link.txt" would take
    // the link's place and leave "real.txt" with the old text.
    ReplaceFile(dir / "link.txt", "new", AtLink::WriteThrough);
    EXPECT_EQ(FolderState(dir.path()),
              (std::vector<std::string>{"link.txt: link to real.txt", "real.txt: file new"}));
}
// A link with the file's name, as a pack unpacked from an archive may hold, leading out of it:
// whatever it leads to, the link alone is replaced and nothing outside is written. A file
// holding the very text to write would tempt the in-place rewrite to follow the link.
TEST(ReplaceFile, ReplacesALinkItselfWhenToldToAndNeverWritesWhereItLeads) {
    const std::string text = "Primary=a.bmp\r\nTile=st\r\n";
    const struct {
        const char* leadsTo;
        const char* target;
    } cases[] = {
        {.leadsTo = "a file", .target = "../outside/file"},
        {.leadsTo = "a read-only file", .target = "../outside/readonly"},
        {.leadsTo = "a file holding the very same text", .target = "../outside/same"},
        {.leadsTo = "a folder", .target = "../outside/folder"},
        {.leadsTo = "nothing", .target = "../outside/none"},
        {.leadsTo = "itself", .target = "a.texture.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leadsTo);
        // Each row needs a fresh pair of folders, because the replacement uses up the link.
        PackBesideOutside fixture;
        WriteBytes(fixture.outside + "/same", text);
        fixture.Link("a.texture.txt", c.target);
        // Recorded after "same" is written and before the replacement, so any later difference was
        // made by ReplaceFile.
        const std::vector<std::string> outside = FolderState(fixture.outside);

        ReplaceFile(fixture.pack + "/a.texture.txt", text, AtLink::ReplaceLink);
        EXPECT_EQ(FolderState(fixture.pack),
                  std::vector<std::string>{"a.texture.txt: file " + text});
        EXPECT_EQ(FolderState(fixture.outside), outside);
    }
}
TEST(ReplaceFile, RefusesTargetsThatCannotBeCreatedAndTouchesNothing) {
    TempFolder dir;
    MakeFolder(dir / "folder.txt");
    WriteBytes(dir / "readonly.txt", "keep me");
    // Renaming a new file over this one needs write permission on the folder only and would
    // succeed, so the read-only mode has to be respected explicitly.
    ASSERT_EQ(chmod((dir / "readonly.txt").c_str(), 0444), 0);

    for (AtLink atLink : {AtLink::WriteThrough, AtLink::ReplaceLink}) {
        SCOPED_TRACE(atLink == AtLink::WriteThrough ? "write through" : "replace link");
        EXPECT_EQ(FailureOf([&] { ReplaceFile(dir / "folder.txt", "x", atLink); }),
                  "Cannot create file \"" + dir.path() + "/folder.txt\". Is a directory");
        EXPECT_EQ(FailureOf([&] { ReplaceFile(dir / "readonly.txt", "x", atLink); }),
                  "Cannot create file \"" + dir.path() + "/readonly.txt\". Permission denied");
        EXPECT_EQ(
            FailureOf([&] { ReplaceFile(dir / "missing/x.txt", "x", atLink); }),
            "Cannot create file \"" + dir.path() + "/missing/x.txt\". No such file or directory");
    }
    EXPECT_EQ(ReadBytes(dir / "readonly.txt"), "keep me");
    // The listing also shows that none of the six refused attempts left a temporary file or
    // created the missing folder.
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"folder.txt", "readonly.txt"}));
}
TEST(ReplaceFile, NamesARelativeTargetByItsAbsolutePath) {
    TempFolder dir;
    // Given a null buffer, getcwd allocates one of the right size, which is why it is freed below.
    char* saved = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string target = "missing/x.txt";
    std::string message = FailureOf([&] { ReplaceFile(target, "x", AtLink::ReplaceLink); });
    // The message is kept and compared only after the return to the old folder, so a mismatch
    // cannot leave later tests in the wrong place.
    ASSERT_EQ(chdir(saved), 0);
    free(saved);
    EXPECT_EQ(message,
              "Cannot create file \"" + dir.path() + "/missing/x.txt\". No such file or directory");
}
// A full disk, made with a file-size limit in a child process: the write fails part-way, the old
// file stays byte for byte, and no temporary file is left.
TEST(ReplaceFile, AShortWriteIsAStreamWriteErrorAndLeavesTheOldFile) {
    TempFolder dir;
    std::string target = dir / "x.texture.txt";
    WriteBytes(target, "old text");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which ends a process by default. It has to be
        // ignored for the write to come back with an error instead.
        process::IgnoreFileSizeSignal();
        // Ten of the 100 bytes fit, so the write fails with part of the text already out.
        rlimit limit{10, 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message =
            FailureOf([&] { ReplaceFile(target, std::string(100, 'x'), AtLink::ReplaceLink); });
        // The exit code carries the result, because a failed expectation in the child would not
        // count in the parent. _exit runs no destructors, so the child's copy of `dir` leaves
        // alone the folder that the parent still checks.
        _exit(message == kStreamWriteError ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this is asked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(target), "old text");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"x.texture.txt"});
}
TEST(ReadWholeFile, ReadsEverythingOrSaysWhyNot) {
    TempFolder dir;
    // Large enough that a reader stopping after one small buffer would return too little.
    std::string big(200000, 'q');
    WriteBytes(dir / "big", big);
    EXPECT_EQ(ReadWholeFile(dir / "big"), big);
    EXPECT_EQ(FailureOf([&] { ReadWholeFile(dir / "none"); }),
              "Cannot open file \"" + dir.path() + "/none\". No such file or directory");
}
TEST(SystemReason, DropsTrailingStopsAndBlanks) {
    // Messages compared above put a stop and a blank before this text and nothing after it, so the
    // reason must come without a stop of its own.
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemReason(EACCES), "Permission denied");
}
#endif  // _WIN32

TEST(ExecutablePath, NamesThisTestProgram) {
    std::string self = process::ExecutablePath();
    // The test has to be linked into a program whose path contains "platform_tests".
    EXPECT_NE(self.find("platform_tests"), std::string::npos);
}

}  // namespace
}  // namespace pixanote::fs
