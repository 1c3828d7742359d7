// What only Windows has, with real files: drive-relative names, the hidden and system
// attributes, the file system's own listing order, the read-only attribute, files held open by
// another program, names in any script, paths past 260 characters, junctions, symbolic links
// and device names.
#include <windows.h>

#include <psapi.h>
#include <winioctl.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/operation_failure.h"
#include "descriptor/load_tga_texture.h"
#include "descriptor/make_pixanote.h"
#include "formats/app_state.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "platform/wide_text.h"
#include "scan/find_images.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/tga_builder.h"
#include "tests/support/descriptor_text.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_ui.h"
#include "tests/support/folder_listing.h"
#include "tests/support/temp_folder.h"

namespace pixanote {
namespace {

using fixtures::Exists;
using fixtures::FailureOf;
using fixtures::FakeUserInterface;
using fixtures::FilesIn;
using fixtures::MakeFolder;
using fixtures::MakeJpeg;
using fixtures::PlainDescriptor;
using fixtures::ReadBytes;
using fixtures::TempFolder;
using fixtures::TgaBuilder;
using fixtures::WriteBytes;

using Lines = std::vector<std::string>;

void SetAttributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(wide::WidePath(path).c_str(), attributes)) << path;
}

class WindowsScanTest : public ::testing::Test {
protected:
    WindowsScanTest() {
        state.conversionOptions = ConversionOptions{};  // all kinds, overwrite, no sub-folders
    }
    void Scan() { FindImages(state, ui, root); }

    TempFolder dir;
    std::string root = dir.folderString();
    AppState state;
    FakeUserInterface ui;
};

TEST_F(WindowsScanTest, ADriveRelativeNameIsNamedByWhatFollowsTheColon) {
    wchar_t saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(wide::WideFromUtf8(dir.path()).c_str()));
    const std::string drive = dir.path().substr(0, 2);  // "C:"
    MakePixanote(state, ui, drive + "wall.bmp", ImageKind::Bmp);
    SetCurrentDirectoryW(saved);
    EXPECT_EQ(ReadBytes(dir / "wall.texture.txt"), PlainDescriptor("wall.bmp"));
}

TEST_F(WindowsScanTest, EntersNoHiddenOrSystemFolderButTakesHiddenAndSystemFiles) {
    state.conversionOptions.ScanSubFolders = true;
    for (const char* folder : {"hidden", "system", "plain"}) {
        MakeFolder(dir / folder);
        WriteBytes(dir / folder + "\\in.bmp", "BM");
    }
    WriteBytes(dir / "h.bmp", "BM");
    WriteBytes(dir / "s.bmp", "BM");
    SetAttributes(dir / "hidden", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(dir / "system", FILE_ATTRIBUTE_SYSTEM);
    SetAttributes(dir / "h.bmp", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(dir / "s.bmp", FILE_ATTRIBUTE_SYSTEM);
    Scan();
    EXPECT_EQ(ui.log, (Lines{dir / "plain/in.bmp", dir / "h.bmp", dir / "s.bmp"}));
    EXPECT_FALSE(Exists(dir / "hidden/in.texture.txt"));
    EXPECT_FALSE(Exists(dir / "system/in.texture.txt"));
    // A hidden descriptor is replaced and stays hidden.
    Scan();
    EXPECT_EQ(ReadBytes(dir / "h.texture.txt"), PlainDescriptor("h.bmp"));
}

TEST_F(WindowsScanTest, HandsImagesOnInTheFileSystemsOwnOrder) {
    for (const char* name : {"b.bmp", "A.bmp", "_x.bmp", "10.bmp", "9.bmp", "c.BMP"})
        WriteBytes(dir / name, "BM");
    Lines listed;
    WIN32_FIND_DATAW found;
    HANDLE listing = FindFirstFileW((wide::WideFromUtf8(root) + L"*.*").c_str(), &found);
    ASSERT_NE(listing, INVALID_HANDLE_VALUE);
    do {
        std::string name = wide::Utf8FromWide(found.cFileName);
        if (name != "." && name != "..")
            listed.push_back(root + name);
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    Scan();
    EXPECT_EQ(ui.log, listed);
}

TEST_F(WindowsScanTest, AReadOnlyDescriptorIsRefusedByItsAttribute) {
    WriteBytes(dir / "a.bmp", "BM");
    WriteBytes(dir / "a.texture.txt", "old");
    SetAttributes(dir / "a.texture.txt", FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(FailureOf([&] { Scan(); }), "Cannot create file \"" + dir / "a.texture.txt" + "\". " +
                                              fs::SystemReason(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadBytes(dir / "a.texture.txt"), "old");
    EXPECT_EQ(fixtures::NamesIn(dir.path()), (Lines{"a.bmp", "a.texture.txt"}));
}

// An image that another program holds open for writing cannot be opened: a TGA is refused as
// not found, a JPG passed over, the scan goes on, and it is described once it is closed.
TEST_F(WindowsScanTest, AnImageHeldOpenForWritingIsDescribedOnceItIsClosed) {
    struct Case {
        const char* name;
        std::string bytes;
        bool refusedAsNotFound;  // logged with the refusal while held; else not logged at all
    };
    const Case cases[] = {
        {"busy.tga", TgaBuilder().Size(2, 2).Bytes(), true},
        {"busy.jpg", MakeJpeg(16, 16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder held;
        root = held.folderString();
        ui.log.clear();
        WriteBytes(held / c.name, c.bytes);
        HANDLE writer = CreateFileW(wide::WidePath(held / c.name).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        Scan();
        CloseHandle(writer);
        const Lines whileHeld =
            c.refusedAsNotFound
                ? Lines{held / c.name, "File not found : \"" + std::string(c.name) + "\""}
                : Lines{};
        EXPECT_EQ(ui.log, whileHeld);
        EXPECT_FALSE(Exists(held / "busy.texture.txt"));
        ui.log.clear();
        Scan();
        EXPECT_EQ(ui.log, Lines{held / c.name});
        EXPECT_EQ(ReadBytes(held / "busy.texture.txt"), PlainDescriptor(c.name));
    }
}

TEST_F(WindowsScanTest, DescribesAndLogsNamesInAnyScript) {
    const std::string cyrillic = "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xBF\xD0\xB8\xD1\x87.bmp";  // Kirpich
    const std::string cjk = "\xE7\x85\x89\xE7\x93\xA6.tga";                               // renga
    const std::string accented = "\xC3\xA9t\xC3\xA9.jpg";                                 // ete
    WriteBytes(dir / cyrillic, "BM");
    WriteBytes(dir / cjk, TgaBuilder().Size(2, 2).Depth(32).FillAlpha(0).Bytes());
    WriteBytes(dir / accented, MakeJpeg(16, 16));
    Scan();
    EXPECT_EQ(ui.log.size(), 3u);
    for (const std::string& name : {cyrillic, cjk, accented})
        EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), root + name), ui.log.end()) << name;
    EXPECT_EQ(ReadBytes(dir / "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xBF\xD0\xB8\xD1\x87.texture.txt"),
              PlainDescriptor(cyrillic));
    EXPECT_EQ(ReadBytes(dir / "\xE7\x85\x89\xE7\x93\xA6.texture.txt"),
              "Primary=" + cjk + "\r\nAlpha=" + cjk + "\r\nTile=st\r\nAlphaHint=masked\r\n");
    EXPECT_EQ(ReadBytes(dir / "\xC3\xA9t\xC3\xA9.texture.txt"), PlainDescriptor(accented));
}

TEST_F(WindowsScanTest, DescribesImagesPastTheClassicPathLimit) {
    state.conversionOptions.ScanSubFolders = true;
    std::string folder = dir.path();
    while (folder.size() < 300) {
        folder += "\\" + std::string(60, 'd');
        fs::MakeFolder(folder);
    }
    const std::string image = folder + "\\deep.bmp";
    HANDLE file = CreateFileW(wide::WidePath(image).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    Scan();
    EXPECT_EQ(ui.log, Lines{image});
    EXPECT_EQ(fs::ReadWholeFile(folder + "\\deep.texture.txt"), PlainDescriptor("deep.bmp"));
}

// Windows trims a trailing dot or blank from a name unless the path is a literal "\\?\" one, so
// "sub.\a.bmp" would reach "sub\a.bmp", which does not exist, or another folder that does.
TEST_F(WindowsScanTest, EntersAndDescribesFoldersWhoseNamesEndInADotOrABlank) {
    state.conversionOptions.ScanSubFolders = true;
    const std::string tga = TgaBuilder().Size(2, 2).Depth(32).FillAlpha(0).Bytes();
    for (const char* folder : {"sub.", "sub ", "x..."}) {
        MakeFolder(dir / folder);
        WriteBytes(dir / folder + "\\a.bmp", "BM");
        WriteBytes(dir / folder + "\\b.tga", tga);
    }
    MakeFolder(dir / "sub");  // where a trimmed path would lead instead
    Scan();
    for (const char* folder : {"sub.", "sub ", "x..."}) {
        SCOPED_TRACE(folder);
        const std::string inside = root + folder + "\\";
        EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), inside + "a.bmp"), ui.log.end());
        EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), inside + "b.tga"), ui.log.end());
        // Read back through literal paths of our own making, not through the code under test.
        const std::wstring literal = L"\\\\?\\" + wide::WideFromUtf8(inside);
        EXPECT_NE(GetFileAttributesW((literal + L"a.texture.txt").c_str()),
                  INVALID_FILE_ATTRIBUTES);
        EXPECT_NE(GetFileAttributesW((literal + L"b.texture.txt").c_str()),
                  INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(ui.log.size(), 6u);
    EXPECT_TRUE(FilesIn(dir / "sub").empty());
    EXPECT_EQ(ReadBytes(dir / "sub./b.texture.txt"),
              "Primary=b.tga\r\nAlpha=b.tga\r\nTile=st\r\nAlphaHint=masked\r\n");

    // Named directly, as a folder and as an image in one.
    ui.log.clear();
    state.conversionOptions.ScanSubFolders = false;
    FindImages(state, ui, root + "sub. \\");
    EXPECT_TRUE(ui.log.empty());  // no such folder: "sub. " is not "sub."
    FindImages(state, ui, root + "sub.\\");
    EXPECT_EQ(ui.log, (Lines{root + "sub.\\a.bmp", root + "sub.\\b.tga"}));
    EXPECT_TRUE(fs::IsExistingFolder(root + "sub "));
    EXPECT_TRUE(fs::IsExistingFile(root + "sub \\a.bmp"));
}

// A link "evil" beside a folder "evil.": a path that the system trims would take "evil." to
// the link and on to its target. The walk enters "evil." itself, and never the link.
TEST_F(WindowsScanTest, AFolderNamedLikeALinkWithATrailingDotIsTheFolderItself) {
    state.conversionOptions.ScanSubFolders = true;
    TempFolder outside;
    WriteBytes(outside / "victim.bmp", "BM");
    if (!CreateSymbolicLinkW(
            wide::WidePath(dir / "evil").c_str(), wide::WidePath(outside.path()).c_str(),
            SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "this system makes no links to folders";
    MakeFolder(dir / "evil.");
    WriteBytes(dir / "evil./own.bmp", "BM");
    Scan();
    EXPECT_EQ(ui.log, Lines{root + "evil.\\own.bmp"});
    EXPECT_EQ(ReadBytes(dir / "evil./own.texture.txt"), PlainDescriptor("own.bmp"));
    EXPECT_EQ(FilesIn(outside.path()).size(), 1u);  // victim.bmp alone
}

// A junction from `link` to the folder `target`, as mklink /J makes one.
bool MakeJunction(const std::string& link, const std::string& target) {
    if (!CreateDirectoryW(wide::WidePath(link).c_str(), nullptr))
        return false;
    HANDLE handle =
        CreateFileW(wide::WidePath(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const std::wstring substitute = L"\\??\\" + wide::WideFromUtf8(target);
    const std::wstring print = wide::WideFromUtf8(target);
    std::vector<char> buffer(sizeof(DWORD) + 2 * sizeof(WORD) + 4 * sizeof(WORD) +
                             (substitute.size() + print.size() + 2) * sizeof(wchar_t));
    auto* words = reinterpret_cast<WORD*>(buffer.data() + sizeof(DWORD));
    *reinterpret_cast<DWORD*>(buffer.data()) = IO_REPARSE_TAG_MOUNT_POINT;
    const WORD substituteBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    const WORD printBytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
    words[0] = static_cast<WORD>(buffer.size() - 8);  // data length
    words[1] = 0;
    words[2] = 0;                                       // substitute name offset
    words[3] = substituteBytes;                         // and length
    words[4] = static_cast<WORD>(substituteBytes + 2);  // print name offset
    words[5] = printBytes;                              // and length
    auto* names = reinterpret_cast<wchar_t*>(words + 6);
    std::copy(substitute.begin(), substitute.end(), names);
    names[substitute.size()] = L'\0';
    std::copy(print.begin(), print.end(), names + substitute.size() + 1);
    names[substitute.size() + 1 + print.size()] = L'\0';
    DWORD returned = 0;
    bool made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
    return made;
}

TEST_F(WindowsScanTest, FollowsNoJunctionSoALoopEnds) {
    state.conversionOptions.ScanSubFolders = true;
    MakeFolder(dir / "sub");
    WriteBytes(dir / "sub/s.bmp", "BM");
    // A junction where the system makes them (Windows), else a link to a folder (Wine).
    if (!MakeJunction(dir / "sub/up", dir.path()) &&
        !(RemoveDirectoryW(wide::WidePath(dir / "sub/up").c_str()),
          CreateSymbolicLinkW(
              wide::WidePath(dir / "sub/up").c_str(), wide::WidePath(dir.path()).c_str(),
              SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)))
        GTEST_SKIP() << "this system makes neither junctions nor links to folders";
    Scan();
    EXPECT_EQ(ui.log, Lines{dir / "sub/s.bmp"});
}

// A link with a descriptor's name is replaced, never written through. With Overwrite off, a
// link to a file counts as an existing descriptor and stays; a dangling one is replaced.
TEST_F(WindowsScanTest, ReplacesASymbolicLinkWithTheDescriptorsNameNeverItsTarget) {
    MakeFolder(dir / "outside");
    WriteBytes(dir / "outside/file", "keep me");
    auto link = [&](const std::string& name, const std::string& target) {
        return CreateSymbolicLinkW(wide::WidePath(dir / name).c_str(),
                                   wide::WidePath(target).c_str(),
                                   SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    };
    WriteBytes(dir / "a.bmp", "BM");
    WriteBytes(dir / "b.bmp", "BM");
    if (!link("a.texture.txt", dir / "outside/file") ||
        !link("b.texture.txt", dir / "outside/gone"))
        GTEST_SKIP() << "this system makes no symbolic links for us";
    auto isLink = [&](const std::string& name) {
        return (GetFileAttributesW(wide::WidePath(dir / name).c_str()) &
                FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    };

    ASSERT_TRUE(isLink("a.texture.txt"));
    EXPECT_FALSE(fs::IsExistingFile(dir / "b.texture.txt"));
    // Wine 8 makes links it cannot open through; Windows follows them.
    if (fs::IsExistingFile(dir / "a.texture.txt")) {
        state.conversionOptions.Overwrite = false;
        Scan();
        EXPECT_TRUE(isLink("a.texture.txt"));
        EXPECT_EQ(ReadBytes(dir / "b.texture.txt"), PlainDescriptor("b.bmp"));
        EXPECT_FALSE(isLink("b.texture.txt"));
    } else {
        std::cout << "[ NOTE     ] links are not followed here: Overwrite off not tried\n";
    }

    state.conversionOptions.Overwrite = true;
    Scan();
    EXPECT_EQ(ReadBytes(dir / "outside/file"), "keep me");
    EXPECT_EQ(ReadBytes(dir / "a.texture.txt"), PlainDescriptor("a.bmp"));
    EXPECT_FALSE(isLink("a.texture.txt"));
    EXPECT_EQ(fixtures::NamesIn(dir / "outside"), Lines{"file"});
}

// The largest image the inspection takes whole: a 16384 x 16384 32-bit TGA, 1 GiB of pixels,
// all of them read (a masked image has no early answer), in a few MiB as on Linux.
TEST(WindowsMemory, Inspects1GiBOfPixelsInLittleMemory) {
    TempFolder dir;
    const std::string path = dir / "huge.tga";
    const TgaBuilder huge = TgaBuilder().Size(16384, 16384).Depth(32);
    WriteBytes(path, huge.Header());
    {
        // Zero pixels to the end, made by moving the end of the file: sparse where it can be.
        HANDLE file = CreateFileW(wide::WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(huge.PixelOffset() + huge.PixelBytes());
        EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    auto peak = [] {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return counters.PeakWorkingSetSize;
    };
    const size_t before = peak();
    FakeUserInterface ui;
    const ImageVerdict verdict = LoadTGATexture(ui, path);
    ASSERT_TRUE(verdict.passed);
    EXPECT_EQ(verdict.alphaKind, AlphaKind::Masked);
    EXPECT_LT(peak() - before, size_t{16} << 20) << "peak working set grew by that many bytes";
}

// Never written: "NUL.texture.txt" would reach the null device, "COM1.texture.txt" would open a
// serial port. Such a descriptor is one that cannot be created.
TEST(WindowsDevices, DescriptorsNamedLikeDevicesAreNeverOpened) {
    TempFolder dir;
    AppState state;
    FakeUserInterface ui;
    for (const char* image : {"NUL.bmp", "com1.jpg", "Lpt1.bmp", "CONOUT$.bmp", "aux .bmp"}) {
        SCOPED_TRACE(image);
        std::string descriptor = dir / image;
        descriptor.resize(descriptor.size() - 4);
        descriptor += ".texture.txt";
        EXPECT_EQ(
            FailureOf([&] { MakePixanote(state, ui, dir / image, ImageKind::Bmp); }),
            "Cannot create file \"" + descriptor + "\". " + fs::SystemReason(ERROR_INVALID_NAME));
    }
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST(WindowsDevices, NamesOfDevicesAreRefusedWithoutBlocking) {
    TempFolder dir;
    for (const char* name : {"CON.tga", "nul.jpg", "COM1.tga", "aux"}) {
        SCOPED_TRACE(name);
        const fs::OpenedFile opened = fs::InputFile::Open(dir / name);
        EXPECT_FALSE(opened.file);
        EXPECT_EQ(opened.failure.systemError, ERROR_FILE_NOT_FOUND);
    }
    const fs::OpenedFile folder = fs::InputFile::Open(dir.path());
    EXPECT_FALSE(folder.file);
    EXPECT_EQ(folder.failure.kind, fs::OpenFailure::Kind::Folder);
}

}  // namespace
}  // namespace pixanote
