#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"

// The thin operating-system layer: tests on paths, folder listings, reading and writing files.
// One header; each platform has its own implementation file beside it.
namespace pixanote::fs {

// True when the path names something that exists and is not a folder (a file, but also a
// FIFO or a device: the test must not open it). A symbolic link counts as what it leads to: a
// dangling one, or one to a folder, is no existing file.
bool IsExistingFile(const std::string& path);
// True when the path names an existing folder (a symbolic link to one counts).
bool IsExistingFolder(const std::string& path);

// The Linux listing order; exposed for tests.
bool ListsBefore(std::string_view a, std::string_view b);

// A snapshot of one folder, read whole and closed before returning. Windows lists in the file
// system's own order (FindFirstFileW); Linux has no such order, so the snapshot is sorted the
// way Windows file systems keep their folders: bytes compared unsigned with a-z folded to A-Z,
// ties broken by the raw bytes (ListsBefore). A folder that cannot be listed yields no entries.
// It is packed for folders of any size: the names share large blocks, and an entry costs 12 bytes
// besides its name, so 200,000 entries take a few MB. A name may have any length. The views it
// hands out live as long as the snapshot.
class FolderSnapshot {
public:
    struct Entry {
        std::string_view name;   // as the file system reports it (UTF-8 on Windows); never . or ..
        bool isFolder = false;   // a folder, or a symbolic link that leads to one
        bool isHidden = false;   // Linux: the name begins with "."; Windows: hidden or system
        bool isSymlink = false;  // a symbolic link, or on Windows any reparse point (a junction)
    };

    static FolderSnapshot Take(const std::string& folder);
    // A snapshot of the given entries, sorted into the Linux order: for tests, which cannot
    // make every name a file system may hand out (a name of more than 255 bytes, say).
    static FolderSnapshot Of(const std::vector<Entry>& entries);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Entry operator[](size_t index) const;

private:
    struct Packed {
        uint32_t offset;  // where in its block the name starts
        uint32_t length;  // bytes
        uint16_t block;   // which block holds the name
        uint8_t flags;
    };
    // Blocks grow from 4 KiB (a small folder costs little) to 64 KiB, or to the size of one
    // longer name, and their number must fit 16 bits: room for 4 GiB of names.
    static constexpr size_t kFirstBlockBytes = 4 * 1024;
    static constexpr size_t kLargestBlockBytes = 64 * 1024;
    static constexpr size_t kMaxBlocks = 65536;
    static constexpr uint8_t kFolderFlag = 1;
    static constexpr uint8_t kHiddenFlag = 2;
    static constexpr uint8_t kSymlinkFlag = 4;

    std::string_view NameOf(const Packed& entry) const;
    // Copies the name into the last block, or a new one if it is full. False, with nothing
    // stored, when no block is left.
    bool Store(std::string_view name, uint8_t flags);
    // Sorts the entries into the Linux listing order.
    void SortByName();

    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockSize_ = 0;  // of the last block
    size_t blockUsed_ = 0;  // bytes used in the last block
    std::vector<Packed> entries_;
};

// The error InputFile::Open leaves for a FIFO, a socket or a device: ENXIO on Linux; on Windows
// ERROR_FILE_NOT_FOUND, as nothing a user would call a file is there.
#ifdef _WIN32
inline constexpr int kNotARegularFile = 2;
#else
inline constexpr int kNotARegularFile = 6;
#endif

// An open, regular file for reading, closed by the destructor. Others may read the file
// meanwhile. On Linux they may also write it; on Windows a file that another program holds
// open for writing is refused, and nobody can open it for writing while we read.
class InputFile final : public ByteSource {
public:
    // Opens a regular file. FIFOs, sockets, devices (CON, NUL, COM1 on Windows) and folders are
    // refused without blocking, FIFOs, sockets and devices with kNotARegularFile. On failure
    // returns nothing and leaves the system's error code (errno, or GetLastError() on Windows)
    // in *error if given.
    static std::optional<InputFile> Open(const std::string& path, int* error = nullptr);

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override;

    uint64_t Size() const override { return size_; }
    // Throws OperationFailure with the system's reason (and its code) when the read fails.
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override;

private:
    // A file descriptor on Linux, a HANDLE on Windows; -1 is "none" on both.
    using NativeHandle = intptr_t;
    static constexpr NativeHandle kNoHandle = -1;

    InputFile(NativeHandle handle, uint64_t size) : handle_(handle), size_(size) {}
    void Close();

    NativeHandle handle_ = kNoHandle;
    uint64_t size_ = 0;
};

// Reads a whole file. Throws OperationFailure "Cannot open file \"<absolute path>\". <reason>"
// when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

// What ReplaceFile does when the last name in its path is a symbolic link (on Windows, any
// reparse point: a symbolic link or a junction). Links among the folders above are followed
// either way.
enum class AtLink {
    // The file the link leads to is replaced and the link stays, as an ordinary open would do:
    // for a path the user chose, such as a settings file kept in managed dotfiles. A dangling
    // link is replaced by a regular file.
    WriteThrough,
    // The link itself is replaced by a regular file with the default mode. Whatever it leads to
    // (a file, a read-only file, a folder, nothing) is never opened for writing, and is no
    // reason to refuse: for a path named by the files being scanned, such as a descriptor
    // beside an image, where a link from an unpacked archive may lead anywhere.
    ReplaceLink,
};

// Replaces (or creates) the file at `path` with `contents`. The text goes to a temporary file
// beside the target, which is renamed over the target only once everything is written, so a
// failure part-way leaves the old file as it was and no temporary file behind. A regular file
// that already holds exactly as many bytes (a descriptor rewritten with the same text) is
// overwritten in place instead: no space needs finding, so a full disk cannot cut it short.
// That in-place road never opens a link, whatever `atLink` says. Throws OperationFailure:
//  - "Cannot create file \"<absolute path>\". <reason>" when the target cannot be created or
//    replaced (a read-only file, a folder of that name, a missing or read-only folder);
//  - "Stream write error" when the text cannot be written in full (a full disk).
void ReplaceFile(const std::string& path, std::string_view contents, AtLink atLink);

// The full path of the running executable; empty if it cannot be found out.
std::string ExecutablePath();

// The system's description of an error code (errno, or GetLastError() on Windows), without
// trailing blanks, control characters and full stops.
std::string SystemReason(int error);
// "Cannot create file \"<absolute path>\". <reason>"
std::string CannotCreateFileMessage(std::string_view path, int error);
// "Cannot open file \"<absolute path>\". <reason>"
std::string CannotOpenFileMessage(std::string_view path, int error);
inline constexpr const char* kStreamWriteError = "Stream write error";

// Stops a file-size limit from killing the process: a write past it then fails with EFBIG,
// which the writers report as "Stream write error". Each front end calls it once at start.
// Windows has no such signal.
void IgnoreFileSizeSignal();

}  // namespace pixanote::fs
