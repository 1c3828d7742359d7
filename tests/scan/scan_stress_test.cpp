// Folder scans over trees nobody would make on purpose: huge and deep folders, links that lead
// in circles, pipes and sockets named like images, folders that cannot be listed or vanish,
// images that change between the listing and the reading, strange names and a full disk. Each
// image is described once, the scan never hangs, and no file descriptor is left open.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "formats/app_state.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "scan/find_images.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/descriptor_text.h"
#include "tests/support/fake_ui.h"
#include "tests/support/folder_listing.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FakeUserInterface;
using fixtures::MakeFolder;
using fixtures::MakeJpeg;
using fixtures::MakeSocket;
using fixtures::OpenDescriptorCount;
using fixtures::PlainDescriptor;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WatchingUserInterface;
using fixtures::WriteBytes;

using Lines = std::vector<std::string>;

using fixtures::kAddressSanitizer;

class ScanStressTest : public ::testing::Test {
protected:
    ScanStressTest() {
        state.conversionOptions = ConversionOptions{};  // all kinds, overwrite, no sub-folders
    }

    std::string At(const std::string& relative) const { return root + fixtures::Native(relative); }
    // Scans, and checks that the scan gave back every descriptor it opened.
    void Scan() {
        const int before = OpenDescriptorCount();
        outcome = FindImages(state, ui, root);
        EXPECT_EQ(OpenDescriptorCount(), before) << "descriptors left open";
    }

    TempFolder dir;
    std::string root = dir.folderString();
    AppState state;
    WatchingUserInterface ui;
    std::optional<ScanOutcome> outcome;  // of the last Scan
};

// The name of the i-th of the many images: 000000.bmp, 000001.bmp, ...
std::string NumberedName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.bmp", i);
    return name;
}

// Holds no log: checks each line, as it comes, against the path of the next numbered image.
class CheckingUserInterface : public FakeUserInterface {
public:
    CheckingUserInterface(std::string folder, int count)
        : folder_(std::move(folder)), count_(count) {}
    void AppendLog(std::string_view line) override {
        inOrder_ = inOrder_ && next_ < count_ && line == folder_ + NumberedName(next_);
        ++next_;
    }
    bool AllSeen() const { return inOrder_ && next_ == count_; }

private:
    std::string folder_;
    int count_;
    int next_ = 0;
    bool inOrder_ = true;
};

TEST_F(ScanStressTest, DescribesEachOf100000FilesInOneFolderOnceInBoundedMemory) {
    constexpr int kFiles = 100000;
    for (int i = 0; i < kFiles; ++i) {
        int fd = open(At(NumberedName(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << i;
        close(fd);
    }

    // The scan runs in a child, so that its peak memory can be measured on its own. Freed
    // memory is held back under AddressSanitizer, so the bound means something only without
    // it. The listing of 100,000 names takes a few MiB; keeping 200 bytes an image would break
    // the bound.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CheckingUserInterface checking(root, kFiles);
        const int before = OpenDescriptorCount();
        rusage start{};
        getrusage(RUSAGE_SELF, &start);
        FindImages(state, checking, root);
        rusage end{};
        getrusage(RUSAGE_SELF, &end);
        const long growthKiB = end.ru_maxrss - start.ru_maxrss;
        _exit(!checking.AllSeen()                           ? 1
              : OpenDescriptorCount() != before             ? 2
              : !kAddressSanitizer && growthKiB > 16 * 1024 ? 3
                                                            : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the log was not each path once in order; "
                                         "2: descriptors left open; 3: peak memory grew by "
                                         "more than 16 MiB";

    EXPECT_EQ(ReadBytes(At("000000.texture.txt")), PlainDescriptor("000000.bmp"));
    EXPECT_EQ(ReadBytes(At("099999.texture.txt")), PlainDescriptor("099999.bmp"));
    // Counted, and then removed, straight through the folder's descriptor: no sorting and no
    // look at each entry keeps the test quick under the sanitizers.
    int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    DIR* listing = fdopendir(dup(folder));
    ASSERT_NE(listing, nullptr);
    int descriptors = 0;
    while (const dirent* entry = readdir(listing))
        descriptors += std::string_view(entry->d_name).ends_with(".texture.txt");
    closedir(listing);
    EXPECT_EQ(descriptors, kFiles);
    for (int i = 0; i < kFiles; ++i) {
        const std::string image = NumberedName(i);
        unlinkat(folder, image.c_str(), 0);
        unlinkat(folder, (image.substr(0, 6) + ".texture.txt").c_str(), 0);
    }
    close(folder);
}

TEST_F(ScanStressTest, WalksAChainOf300NestedFoldersDeepestFirst) {
    state.conversionOptions.ScanSubFolders = true;
    Lines expected;
    std::string folder;
    for (int depth = 0; depth <= 300; ++depth) {
        if (depth > 0) {
            folder += "d/";
            MakeFolder(At(folder));
        }
        WriteBytes(At(folder + "x.bmp"), "");
        expected.insert(expected.begin(), At(folder + "x.bmp"));
    }
    Scan();
    EXPECT_EQ(ui.log, expected);
    EXPECT_EQ(ReadBytes(At(folder + "x.texture.txt")), PlainDescriptor("x.bmp"));
    EXPECT_EQ(ReadBytes(At("x.texture.txt")), PlainDescriptor("x.bmp"));
}

TEST_F(ScanStressTest, NeitherHangsOnNorFollowsLinksPipesAndSockets) {
    state.conversionOptions.ScanSubFolders = true;
    WriteBytes(At("real.tga"), TgaBuilder().Size(1, 1).Bytes());
    ASSERT_EQ(symlink(dir.path().c_str(), At("loop").c_str()), 0);  // back to the top
    ASSERT_EQ(symlink("self.tga", At("self.tga").c_str()), 0);      // a link to itself
    ASSERT_EQ(symlink("nowhere.jpg", At("gone.jpg").c_str()), 0);   // a dangling link
    for (const char* name : {"pipe.bmp", "pipe.jpg", "pipe.tga"})
        ASSERT_EQ(mkfifo(At(name).c_str(), 0644), 0);
    for (const char* name : {"sock.bmp", "sock.jpg", "sock.tga"})
        MakeSocket(At(name));
    MakeFolder(At("sub"));
    WriteBytes(At("sub/s.bmp"), "");
    ASSERT_EQ(symlink("..", At("sub/up").c_str()), 0);
    Scan();

    // A BMP is described from its name alone, whatever the entry is; a TGA that cannot be
    // opened as a regular file is not found; a JPG that cannot be read is passed over.
    EXPECT_EQ(ui.log, (Lines{At("sub/s.bmp"), At("pipe.bmp"), At("pipe.tga"),
                             "File not found : \"pipe.tga\"", At("real.tga"), At("self.tga"),
                             "File not found : \"self.tga\"", At("sock.bmp"), At("sock.tga"),
                             "File not found : \"sock.tga\""}));
    EXPECT_EQ(ReadBytes(At("pipe.texture.txt")), PlainDescriptor("pipe.bmp"));
    EXPECT_EQ(ReadBytes(At("sock.texture.txt")), PlainDescriptor("sock.bmp"));
    EXPECT_EQ(ReadBytes(At("real.texture.txt")), PlainDescriptor("real.tga"));
    EXPECT_FALSE(Exists(At("gone.texture.txt")));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScanStressTest, PassesOverAFolderThatVanishesBeforeItIsListed) {
    state.conversionOptions.ScanSubFolders = true;
    // With one job the walk lists b only once a is described; readers let it list a few
    // folders ahead, before b vanishes.
    state.readingJobs = 1;
    MakeFolder(At("a"));
    WriteBytes(At("a/1.bmp"), "");
    MakeFolder(At("b"));
    WriteBytes(At("b/2.bmp"), "");
    WriteBytes(At("z.bmp"), "");
    ui.onLog = [&](const std::string& line) {
        if (line == At("a/1.bmp")) {
            std::remove(At("b/2.bmp").c_str());
            std::remove(At("b").c_str());
        }
    };
    Scan();
    EXPECT_EQ(ui.log, (Lines{At("a/1.bmp"), At("z.bmp")}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(outcome, ScanOutcome::Walked);
}

// A folder swapped for a link to a folder outside the tree, before the walk enters it or while
// it is inside: the walk never lists or writes outside. Each folder is entered through the open
// folder above it, never through a link, and its files are reached through it.
TEST(ScanSwaps, AFolderSwappedForALinkMidWalkLeadsNowhereOutsideTheTree) {
    for (const unsigned jobs : {1u, 3u})
        for (const char* swapAt : {"a/1.bmp", "b/2.bmp"}) {
            SCOPED_TRACE(std::string("swapped when the log reaches ") + swapAt + " with " +
                         std::to_string(jobs) + " jobs");
            TempFolder tree, outside;
            const std::string root = tree.folderString();
            auto at = [&](const std::string& relative) { return root + relative; };
            MakeFolder(at("a"));
            MakeFolder(at("b"));
            for (const char* name : {"a/1.bmp", "b/2.bmp", "b/3.bmp"})
                WriteBytes(at(name), "");
            for (const char* name : {"2.bmp", "3.bmp", "victim.bmp"})
                WriteBytes(outside / name, "");
            WriteBytes(outside / "victim.texture.txt", "old");
            const auto outsideBefore = fixtures::FilesIn(outside.path());

            AppState state;
            state.conversionOptions.ScanSubFolders = true;
            state.readingJobs = jobs;
            WatchingUserInterface ui;
            ui.onLog = [&](const std::string& line) {
                if (line != at(swapAt))
                    return;
                ASSERT_EQ(rename(at("b").c_str(), at("b.real").c_str()), 0);
                ASSERT_EQ(symlink(outside.path().c_str(), at("b").c_str()), 0);
            };
            const int descriptorsBefore = OpenDescriptorCount();
            FindImages(state, ui, root);
            EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);

            EXPECT_EQ(fixtures::FilesIn(outside.path()), outsideBefore);
            // With readers the walk has entered b before a is described: as if swapped inside.
            if (std::string(swapAt) == "a/1.bmp" && jobs == 1) {
                // Swapped before it was entered: not entered at all.
                EXPECT_EQ(ui.log, Lines{at("a/1.bmp")});
                EXPECT_FALSE(Exists(at("b.real/2.texture.txt")));
            } else {
                // Swapped while the walk was inside: the rest is written where the walk was.
                EXPECT_EQ(ui.log, (Lines{at("a/1.bmp"), at("b/2.bmp"), at("b/3.bmp")}));
                EXPECT_EQ(ReadBytes(at("b.real/2.texture.txt")), PlainDescriptor("2.bmp"));
                EXPECT_EQ(ReadBytes(at("b.real/3.texture.txt")), PlainDescriptor("3.bmp"));
            }
        }
}

// The walk gives up each folder's descriptor while it is below it, and comes back through
// "..". A sub-folder moved away meanwhile has another "..": the walk then finds its folder again
// from the top, name by name, and goes on there.
TEST_F(ScanStressTest, FindsItsFolderAgainWhenASubFolderIsMovedAwayMidWalk) {
    state.conversionOptions.ScanSubFolders = true;
    TempFolder elsewhere;
    MakeFolder(At("a"));
    MakeFolder(At("a/deep"));
    WriteBytes(At("a/deep/1.bmp"), "");
    WriteBytes(At("a/deep/2.bmp"), "");
    WriteBytes(At("a/z.bmp"), "");
    ui.onLog = [&](const std::string& line) {
        if (line == At("a/deep/1.bmp")) {
            ASSERT_EQ(rename(At("a/deep").c_str(), (elsewhere / "deep").c_str()), 0);
        }
    };
    Scan();
    EXPECT_EQ(ui.log, (Lines{At("a/deep/1.bmp"), At("a/deep/2.bmp"), At("a/z.bmp")}));
    EXPECT_EQ(ReadBytes(At("a/z.texture.txt")), PlainDescriptor("z.bmp"));
    // The images listed in the moved folder are described beside themselves, wherever it went.
    EXPECT_EQ(ReadBytes(elsewhere / "deep/2.texture.txt"), PlainDescriptor("2.bmp"));
}

TEST_F(ScanStressTest, PassesOverAFolderThatCannotBeListed) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root lists any folder";
    state.conversionOptions.ScanSubFolders = true;
    MakeFolder(At("closed"));
    WriteBytes(At("closed/c.bmp"), "");
    WriteBytes(At("open.bmp"), "");
    ASSERT_EQ(chmod(At("closed").c_str(), 0), 0);
    Scan();
    EXPECT_EQ(ui.log, Lines{At("open.bmp")});
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScanStressTest, RefusesOrDescribesImagesChangedBetweenListingAndReading) {
    const std::string semitransparent = TgaBuilder().Size(2, 1).Depth(32).SetAlpha(1, 5).Bytes();
    const std::map<std::string, std::function<void(const std::string&)>> changes = {
        {"cut.tga", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 10), 0); }},
        {"deleted.tga", [](const std::string& path) { std::remove(path.c_str()); }},
        {"folder.tga",
         [](const std::string& path) {
             std::remove(path.c_str());
             MakeFolder(path);
         }},
        {"pipe.tga",
         [](const std::string& path) {
             std::remove(path.c_str());
             ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
         }},
        {"loop.tga",
         [](const std::string& path) {
             std::remove(path.c_str());
             ASSERT_EQ(symlink("loop.tga", path.c_str()), 0);
         }},
        {"swapped.tga", [&](const std::string& path) { WriteBytes(path, semitransparent); }},
        {"vanished.bmp", [](const std::string& path) { std::remove(path.c_str()); }},
    };
    for (const auto& [name, change] : changes)
        WriteBytes(At(name), TgaBuilder().Size(2, 1).Bytes());
    ui.onLog = [&](const std::string& line) {
        for (const auto& [name, change] : changes)
            if (line == At(name))
                change(line);
    };
    Scan();

    EXPECT_EQ(ui.log,
              (Lines{At("cut.tga"), "File not found : \"cut.tga\"", At("deleted.tga"),
                     "File not found : \"deleted.tga\"", At("folder.tga"),
                     "File not found : \"folder.tga\"", At("loop.tga"),
                     "File not found : \"loop.tga\"", At("pipe.tga"),
                     "File not found : \"pipe.tga\"", At("swapped.tga"), At("vanished.bmp")}));
    EXPECT_EQ(ReadBytes(At("swapped.texture.txt")),
              "Primary=swapped.tga\r\nAlpha=swapped.tga\r\nTile=st\r\n"
              "AlphaHint=semitransparent\r\n");
    EXPECT_EQ(ReadBytes(At("vanished.texture.txt")), PlainDescriptor("vanished.bmp"));
    for (const char* refused : {"cut", "deleted", "folder", "loop", "pipe"})
        EXPECT_FALSE(Exists(At(std::string(refused) + ".texture.txt"))) << refused;
}

TEST_F(ScanStressTest, DescribesImagesWithStrangeNamesByteForByte) {
    const Lines names = {
        "with space.bmp",   "quote\".bmp",     "it's.tga",   "\xFF\xFE \xE9t\xE9.jpg", "-dash.bmp",
        "--subfolders.bmp", "back\\slash.bmp", "star*?.bmp", "new\nline.bmp",          "cr\r.tga"};
    for (const std::string& name : names) {
        if (name.ends_with(".jpg"))
            WriteBytes(At(name), MakeJpeg(8, 8));
        else if (name.ends_with(".tga"))
            WriteBytes(At(name), TgaBuilder().Size(1, 1).Bytes());
        else
            WriteBytes(At(name), "");
    }
    Scan();

    Lines expected;
    for (const std::string& name : fixtures::NamesIn(root)) {
        if (name.ends_with(".texture.txt"))
            continue;
        expected.push_back(At(name));
        if (name.find_first_of("\r\n") == std::string::npos) {
            EXPECT_EQ(ReadBytes(At(name.substr(0, name.size() - 4) + ".texture.txt")),
                      PlainDescriptor(name))
                << name;
            continue;
        }
        std::string shown = name;
        for (char& c : shown)
            if (c == '\r' || c == '\n')
                c = '?';
        expected.push_back("Couldn't describe \"" + shown + "\". Its name holds a line break.");
        EXPECT_FALSE(Exists(At(name.substr(0, name.size() - 4) + ".texture.txt"))) << name;
    }
    EXPECT_EQ(ui.log, expected);
    // Ten images, eight descriptors: nothing else was written.
    EXPECT_EQ(fixtures::NamesIn(root).size(), names.size() + 8);
}

// A full disk, made with a file-size limit in a child process: the scan ends at the first
// descriptor that does not fit, those written before stay, the old one is intact, and no
// temporary file is left.
TEST_F(ScanStressTest, EndsOnAFullDiskAndKeepsEverythingWrittenBefore) {
    const std::string longName = std::string(40, 'b');
    WriteBytes(At("a.bmp"), "");
    WriteBytes(At(longName + ".bmp"), "");
    WriteBytes(At(longName + ".texture.txt"), "old");
    WriteBytes(At("z.bmp"), "");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        process::IgnoreFileSizeSignal();
        rlimit limit{30, 30};  // a.bmp's descriptor takes 24 bytes, the long name's 59
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            FindImages(state, ui, root);
        } catch (const OperationFailure& failure) {
            _exit(std::string(failure.what()) == fs::kStreamWriteError ? 0 : 1);
        }
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(At("a.texture.txt")), PlainDescriptor("a.bmp"));
    EXPECT_EQ(ReadBytes(At(longName + ".texture.txt")), "old");
    EXPECT_EQ(fixtures::NamesIn(root), (Lines{"a.bmp", "a.texture.txt", longName + ".bmp",
                                              longName + ".texture.txt", "z.bmp"}));
}

}  // namespace
}  // namespace pixanote
