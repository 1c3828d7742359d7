// The short cuts that make a scan fast, each held to the plain rule it stands in for: the
// comparison that skips a shared prefix, the packed folder snapshot, and the in-place rewrite
// of a file that keeps its size.

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "tests/support/folder_listing.h"
#include "tests/support/temp_folder.h"

namespace pixanote::fs {
namespace {

using fixtures::MakeFolder;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::WriteBytes;

// The listing order spelled out: every byte folded, then the shorter name, then the raw bytes.
bool PlainListsBefore(const std::string& a, const std::string& b) {
    auto fold = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    auto unsignedLess = [](const std::string& x, const std::string& y) {
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
                return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
            });
    };
    std::string x = fold(a), y = fold(b);
    size_t common = std::min(x.size(), y.size());
    if (x.compare(0, common, y, 0, common) != 0)
        return unsignedLess(x.substr(0, common), y.substr(0, common));
    if (a.size() != b.size())
        return a.size() < b.size();
    return unsignedLess(a, b);
}

TEST(ListsBefore, DecidesEveryPairAsFoldingEveryByteWould) {
    // Shared prefixes, differences in case only, before and after the first real difference,
    // and bytes on both sides of the letters ('[' and '_' sort after 'Z' but before 'a').
    const std::vector<std::string> names = {"tile_0001.bmp",
                                            "TILE_0001.bmp",
                                            "tile_0001.BMP",
                                            "Tile_0002.bmp",
                                            "tile_0002.bmp",
                                            "tile_0001.bmpx",
                                            "tile_000",
                                            "aX1",
                                            "Ax0",
                                            "aB",
                                            "Ab",
                                            "ab",
                                            "AB",
                                            "ab[",
                                            "ab_",
                                            "AB_",
                                            "abZ",
                                            "\xC3\xA9.bmp",
                                            "\xC3\x89.bmp",
                                            "a",
                                            "A",
                                            "_"};
    for (const std::string& a : names)
        for (const std::string& b : names) {
            SCOPED_TRACE(a + " / " + b);
            EXPECT_EQ(ListsBefore(a, b), PlainListsBefore(a, b));
        }
}

TEST(FolderSnapshot, HoldsNamesOverManyBlocksInListingOrder) {
    TempFolder dir;
    // 3,000 names of 40 to 250 bytes, some 400 KB in all: the names span several blocks, and
    // the longest name Linux allows is among them.
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string name = (i % 3 ? "tex_" : "TEX_") + std::to_string(i) + "_" +
                           std::string(static_cast<size_t>(30 + i % 210), i % 2 ? 'q' : 'Q') +
                           ".bmp";
        names.push_back(name);
        WriteBytes(dir / name, "");
    }
    names.push_back(std::string(255, 'z'));
    WriteBytes(dir / names.back(), "");
    names.push_back(".hidden");
    MakeFolder(dir / names.back());
    std::sort(names.begin(), names.end(), PlainListsBefore);

    const FolderSnapshot snapshot = fixtures::SnapshotOf(dir.folderString());
    ASSERT_EQ(snapshot.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(snapshot[i].name, names[i]);
        EXPECT_EQ(snapshot[i].isFolder, names[i] == ".hidden");
        EXPECT_EQ(snapshot[i].isHidden, names[i] == ".hidden");
    }
}

TEST(FolderSnapshot, KeepsNamesOfAnyLengthAndEveryEntryAfterThem) {
    // Windows names reach 765 bytes of UTF-8, and file systems over FUSE or CIFS hand out
    // names Linux could not make: a long name must neither be cut nor end the listing.
    const std::string cyrillic255 = [] {
        std::string name;
        for (int i = 0; i < 255; ++i)
            name += "\xD0\x96";  // Zhe, two bytes
        return name;
    }();
    const std::string long300(300, 'b');
    const std::string long70000(70000, 'c');  // more than one whole block
    std::vector<FolderSnapshot::Entry> entries = {
        {"a.bmp", false, false, false},     {long300, true, false, false},
        {cyrillic255, false, false, false}, {long70000, false, false, false},
        {"d.tga", false, true, false},      {"e.jpg", false, false, true},
    };
    const FolderSnapshot snapshot = FolderSnapshot::Of(entries);
    // The Cyrillic name sorts last, after every ASCII letter.
    std::rotate(entries.begin() + 2, entries.begin() + 3, entries.end());
    ASSERT_EQ(snapshot.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(snapshot[i].name, entries[i].name);
        EXPECT_EQ(snapshot[i].isFolder, entries[i].isFolder);
        EXPECT_EQ(snapshot[i].isHidden, entries[i].isHidden);
        EXPECT_EQ(snapshot[i].isSymlink, entries[i].isSymlink);
    }
}

#ifndef _WIN32
ino_t InodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
struct timespec ModifiedAt(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mtim : timespec{};
}
TEST(ReplaceFile, RewritesTheSameTextInPlaceAndAnyOtherBesideIt) {
    TempFolder dir;
    const std::string target = dir / "wall.texture.txt";
    WriteBytes(target, "Primary=wall.bmp\r\nTile=st\r\n");
    const ino_t before = InodeOf(target);

    // The same text: the same file, rewritten where it lies.
    ReplaceFile(target, "Primary=wall.bmp\r\nTile=st\r\n", AtLink::ReplaceLink);
    EXPECT_EQ(ReadBytes(target), "Primary=wall.bmp\r\nTile=st\r\n");
    EXPECT_EQ(InodeOf(target), before);

    // Other bytes, even of the same size: a new file renamed into place, so that a write that
    // fails part-way leaves the old one.
    ReplaceFile(target, "Primary=Wall.bmp\r\nTile=st\r\n", AtLink::ReplaceLink);
    EXPECT_EQ(ReadBytes(target), "Primary=Wall.bmp\r\nTile=st\r\n");
    EXPECT_NE(InodeOf(target), before);
}
// A descriptor hard-linked to a file elsewhere (outside the tree, say) is never rewritten in
// place, even with the same text: the other name keeps its bytes, inode and time.
TEST(ReplaceFile, NeverRewritesAHardLinkedFileInPlace) {
    TempFolder dir;
    MakeFolder(dir / "outside");
    const std::string twin = dir / "outside/victim.txt";
    const std::string target = dir / "wall.texture.txt";
    WriteBytes(twin, "Primary=wall.bmp\r\nTile=st\r\n");
    const struct timespec old = {1000000000, 0};
    const struct timespec times[2] = {old, old};
    ASSERT_EQ(utimensat(AT_FDCWD, twin.c_str(), times, 0), 0);
    ASSERT_EQ(link(twin.c_str(), target.c_str()), 0);
    const ino_t before = InodeOf(twin);

    ReplaceFile(target, "Primary=wall.bmp\r\nTile=st\r\n", AtLink::ReplaceLink);
    EXPECT_EQ(ReadBytes(target), "Primary=wall.bmp\r\nTile=st\r\n");
    EXPECT_NE(InodeOf(target), before);
    EXPECT_EQ(InodeOf(twin), before);
    EXPECT_EQ(ReadBytes(twin), "Primary=wall.bmp\r\nTile=st\r\n");
    EXPECT_EQ(ModifiedAt(twin).tv_sec, old.tv_sec);
}
TEST(ReplaceFile, NeverCutsARewriteOfTheSameSizeShortUnderAFileSizeLimit) {
    TempFolder dir;
    const std::string target = dir / "wall.texture.txt";
    const std::string old = "Primary=wall.bmp\r\nTile=st\r\n";
    WriteBytes(target, old);
    // In a child, so that the limit (a full disk, as a write sees it) stays there.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        process::IgnoreFileSizeSignal();
        rlimit limit{10, 10};  // room for "Primary=Wa" only
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            ReplaceFile(target, "Primary=Wall.bmp\r\nTile=st\r\n", AtLink::ReplaceLink);
        } catch (const OperationFailure& failure) {
            _exit(std::string(failure.what()) == kStreamWriteError ? 0 : 1);
        }
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another failure; 2: no failure";
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(fixtures::SnapshotOf(dir.path()).size(), 1u) << "a temporary file was left behind";
}
#endif  // _WIN32

}  // namespace
}  // namespace pixanote::fs
