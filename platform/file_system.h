#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"

// The thin operating-system layer: tests on paths, folder listings, reading and writing files.
// One header; each platform has its own implementation file beside it.
namespace pixanote::fs {

// True when the path names something that exists and is not a folder (a file, but also a
// FIFO or a device: the test must not open it).
bool IsExistingFile(const std::string& path);
// True when the path names an existing folder (a symbolic link to one counts).
bool IsExistingFolder(const std::string& path);

struct FolderEntry {
    std::string name;        // bytes as the file system reports them; never "." or ".."
    bool isFolder = false;   // a folder, or a symbolic link that leads to one
    bool isHidden = false;   // the name begins with "."
    bool isSymlink = false;  // the entry itself is a symbolic link
};

// A snapshot of one folder, read whole and closed before returning, in the order that Windows
// file systems keep: bytes compared unsigned with a-z folded to A-Z, ties broken by the raw
// bytes. A folder that cannot be listed yields no entries.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Order used by ListFolder; exposed for tests.
bool ListsBefore(std::string_view a, std::string_view b);

// An open, regular file for reading, closed by the destructor. Others may read or write the
// file meanwhile.
class InputFile final : public ByteSource {
public:
    // Opens a regular file. FIFOs, sockets, devices and folders are refused without blocking.
    // On failure returns nothing and leaves the reason in *error (an errno value) if given.
    static std::optional<InputFile> Open(const std::string& path, int* error = nullptr);

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override;

    uint64_t Size() const override { return size_; }
    // Throws OperationFailure with the system's reason when the read fails.
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) override;

private:
    InputFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Reads a whole file. Throws OperationFailure "Cannot open file \"<absolute path>\". <reason>"
// when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

// Replaces (or creates) the file at `path` with `contents`. The text goes to a temporary file
// beside the target, which is renamed over the target only once everything is written, so a
// failure part-way leaves the old file as it was and no temporary file behind.
// Throws OperationFailure:
//  - "Cannot create file \"<absolute path>\". <reason>" when the target cannot be created or
//    replaced (a read-only file, a folder of that name, a missing or read-only folder);
//  - "Stream write error" when the text cannot be written in full (a full disk).
void ReplaceFile(const std::string& path, std::string_view contents);

// The full path of the running executable; empty if it cannot be found out.
std::string ExecutablePath();

// The system's description of an errno value, without trailing blanks, control characters and
// full stops.
std::string SystemReason(int error);
// "Cannot create file \"<absolute path>\". <reason>"
std::string CannotCreateFileMessage(std::string_view path, int error);
// "Cannot open file \"<absolute path>\". <reason>"
std::string CannotOpenFileMessage(std::string_view path, int error);
inline constexpr const char* kStreamWriteError = "Stream write error";

// Stops a file-size limit from killing the process: a write past it then fails with EFBIG,
// which the writers report as "Stream write error". Each front end calls it once at start.
void IgnoreFileSizeSignal();

}  // namespace pixanote::fs
