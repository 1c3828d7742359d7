// Disks that take fewer bytes than asked or fail part-way, on every road a descriptor or the
// settings file is written by: this executable puts its own write() in front of the C
// library's, so a test can hand out the disk's room byte by byte. A file-size limit cannot
// stand in for it here: the writer avoids rewriting in place under such a limit, while a real
// disk (a copy-on-write or network file system, a failing device) may fail any write.

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "descriptor/make_pixanote.h"
#include "platform/file_system.h"
#include "settings/settings_session.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_ui.h"
#include "tests/support/folder_listing.h"
#include "tests/support/temp_folder.h"

namespace pixanote::fixtures {
namespace {

// The disk as the write() below sees it while a test has armed it: at most maxPerCall bytes a
// call, and ENOSPC once `room` bytes have gone. Standard streams are never touched.
struct Disk {
    bool armed = false;
    size_t room = 0;
    size_t maxPerCall = 0;
};
Disk disk;

// Arms the disk for the length of one action.
void WithDisk(size_t room, size_t maxPerCall, const std::function<void()>& action) {
    disk = {true, room, maxPerCall};
    action();
    disk.armed = false;
}

}  // namespace
}  // namespace pixanote::fixtures

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
    using pixanote::fixtures::disk;
    if (!disk.armed || fd <= 2)
        return syscall(SYS_write, fd, buffer, size);
    if (disk.room == 0) {
        errno = ENOSPC;
        return -1;
    }
    const size_t allowed = std::min({size, disk.maxPerCall, disk.room});
    const ssize_t written = syscall(SYS_write, fd, buffer, allowed);
    if (written > 0)
        disk.room -= static_cast<size_t>(written);
    return written;
}

namespace pixanote::fixtures {
namespace {

// What each road writes, with the bytes it replaces: a descriptor and a settings file, each as a
// new file, over a longer old one, over one of the same length with other bytes, and over the
// very same bytes.
struct Road {
    const char* name;
    std::string old;   // empty: no old file
    std::string text;  // what the writer writes
    std::function<void(const TempFolder&)> write;
    const char* file;
};

std::vector<Road> Roads() {
    const std::string settings =
        "[MRU]\r\nlastfile=\r\n\r\n[Options]\r\nDoBMPs=1\r\nDoJPGs=1\r\nDoTGAs=1\r\n"
        "Overwrite=1\r\nScanSubFolders=0\r\n\r\n[Position]\r\nLeft=200\r\nTop=100\r\n\r\n"
        "[Program]\r\nVersion=1.01\r\n\r\n";
    std::string settingsOther = settings;
    settingsOther.replace(settingsOther.find("DoBMPs=1"), 8, "DoBMPs=0");
    auto describe = [](const TempFolder& dir) {
        AppState state;
        state.conversionOptions.Overwrite = true;
        FakeUserInterface ui;
        MakePixanote(state, ui, dir / "wall.bmp", ImageKind::Bmp);
    };
    auto save = [](const TempFolder& dir) {
        AppState state;
        state.lastFile = "";
        state.programVersion = "1.01";
        SettingsSession session(dir / "pixanote.ini");
        session.Save(state, WindowPlace{});
    };
    const std::string descriptor = "Primary=wall.bmp\r\nTile=st\r\n";
    return {
        {"a new descriptor", "", descriptor, describe, "wall.texture.txt"},
        {"a descriptor over a longer one", descriptor + "Alpha=x\r\n", descriptor, describe,
         "wall.texture.txt"},
        {"a descriptor over other bytes of its length", "Primary=wall.jpg\r\nTile=st\r\n",
         descriptor, describe, "wall.texture.txt"},
        {"a descriptor over the same bytes", descriptor, descriptor, describe, "wall.texture.txt"},
        {"a new settings file", "", settings, save, "pixanote.ini"},
        {"settings over other bytes of their length", settingsOther, settings, save,
         "pixanote.ini"},
        {"settings over the same bytes", settings, settings, save, "pixanote.ini"},
    };
}

TEST(WriteFaults, ADiskThatFailsPartWayLeavesTheOldFileByteForByte) {
    for (const Road& road : Roads()) {
        for (size_t room : {size_t{0}, size_t{5}, road.text.size() - 1}) {
            SCOPED_TRACE(std::string(road.name) + ", room for " + std::to_string(room));
            TempFolder dir;
            if (!road.old.empty())
                WriteBytes(dir / road.file, road.old);
            const auto before = FilesIn(dir.path());

            std::string message;
            WithDisk(room, SIZE_MAX, [&] { message = FailureOf([&] { road.write(dir); }); });
            EXPECT_EQ(message, fs::kStreamWriteError);
            // Not a byte of the old file lost, and no temporary file left beside it.
            EXPECT_EQ(FilesIn(dir.path()), before);
        }
    }
}

TEST(WriteFaults, ShortWritesStillWriteEveryByte) {
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        TempFolder dir;
        if (!road.old.empty())
            WriteBytes(dir / road.file, road.old);

        std::string message;
        WithDisk(SIZE_MAX, 1, [&] { message = FailureOf([&] { road.write(dir); }); });
        EXPECT_EQ(message, "(no failure)");
        EXPECT_EQ(ReadBytes(dir / road.file), road.text);
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{road.file});
    }
}

}  // namespace
}  // namespace pixanote::fixtures
