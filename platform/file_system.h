#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/byte_source.h"
#include "platform/path_rules.h"

// The thin operating-system layer: tests on paths, folder listings, reading and writing files.
// One header; each platform has its own implementation file beside it.
namespace pixanote::fs {

class Folder;

// A file as the program names it: its path as the log and messages show it and, for a file that
// a walk found, the open folder it lies in, where its name is the path's last part. With a
// folder, the file is reached through that folder alone, never through the path: a folder above
// it that is swapped for a link meanwhile cannot lead anywhere else. A path alone (a file the
// user named) is reached through the path, links and all. The place owns its path, so one made
// from a temporary string is as sound as any other.
struct Place {
    // NOLINTNEXTLINE(google-explicit-constructor): a path alone is a place.
    Place(std::string pathAlone) : path(std::move(pathAlone)) {}
    // A file in `in`, which must stay held as long as the place is used; the path's last part
    // (no separator in it) is its name there.
    Place(std::string shownPath, const Folder& in) : path(std::move(shownPath)), folder(&in) {}

    // The file's name in `folder`.
    std::string_view NameInFolder() const { return path::FileNamePart(path); }

    std::string path;
    const Folder* folder = nullptr;
};

// What stands at a place, in one look: nothing, a folder, or anything else (a file, but also a
// FIFO or a device: the look must not open it). A symbolic link counts as what it leads to: a
// dangling one is nothing.
enum class Standing { Nothing, Folder, File };
Standing WhatStandsAt(const Place& place);

// True when the path names something that exists and is not a folder.
inline bool IsExistingFile(const Place& place) {
    return WhatStandsAt(place) == Standing::File;
}
// True when the path names an existing folder (a symbolic link to one counts).
inline bool IsExistingFolder(const Place& place) {
    return WhatStandsAt(place) == Standing::Folder;
}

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

    // A snapshot of the given entries, sorted into the Linux order: for tests, which cannot
    // make every name a file system may hand out (a name of more than 255 bytes, say).
    static FolderSnapshot Of(const std::vector<Entry>& entries);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Entry operator[](size_t index) const;

private:
    friend class Folder;
    // Reads a listing the system opened (each platform's own kind) to its end.
    template <typename Listing>
    static FolderSnapshot Read(Listing* listing);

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

// A folder held open by a walk, closed by the destructor: everything in it is reached through it
// by name (see Place). Linux holds a file descriptor; Windows a handle that keeps the folder from
// being renamed or removed while it is held, and the folder's final path, to which names are
// appended as they stand.
class Folder {
public:
    // The folder at `path`, as the user named it: links on the way are followed. Nothing when
    // it is no folder or cannot be opened (gone, no permission). When the system fails to open
    // it (no descriptor left, no memory, an input/output error), throws OperationFailure
    // "Cannot open file \"<absolute path>\". <reason>".
    //
    // The calls below say "nothing" or "false" for what the folder or the entry is (gone, a
    // link, no permission), and throw OperationFailure with the system's reason and code alone
    // when the system fails: the walk, which knows the folder's path, words the message.
    static std::optional<Folder> Open(const std::string& path);

    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // The sub-folder `name`, only if it is a folder itself: never through a symbolic link,
    // junction or other reparse point that took its place since it was listed.
    std::optional<Folder> OpenSubFolder(std::string_view name) const;
    // The entries, in the listing order (see FolderSnapshot); none when the folder cannot be
    // read.
    FolderSnapshot List() const;

    // What tells one folder from another on Linux: its device and inode.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

private:
    friend struct FolderAccess;
    friend class FolderChain;
    using NativeHandle = intptr_t;  // a descriptor on Linux, a HANDLE on Windows
    static constexpr NativeHandle kNoHandle = -1;

    Folder(NativeHandle handle, Identity identity, std::wstring finalPath = {})
        : handle_(handle), identity_(identity), finalPath_(std::move(finalPath)) {}
    void Close();

    // Gives up the system's descriptor while a walk is below this folder (Linux); keeps it on
    // Windows. Only a held folder reaches its files.
    void Park();
    // Takes the folder back through the ".." of `child`, one of its sub-folders, when that is
    // still this very folder. True when held again.
    bool ReturnFrom(const Folder& child);
    // Takes the folder back from `above`, an open folder higher up, through the sub-folder
    // names that led down from it to this one, each checked to be the folder it was. True when
    // held again.
    bool ReturnFrom(const Folder& above, const std::vector<std::string_view>& names);

    NativeHandle handle_ = kNoHandle;
    Identity identity_;
    std::wstring finalPath_;  // Windows: "\\?\..." without a trailing separator
};

// The folders a walk is in, from the one it started at down to the deepest, each entered through
// the one above it, so depth costs heap, not stack, and open handles stay bounded.
//
// Linux limits the open descriptors of a process (often to 1024), and a walk may go thousands of
// folders deep. So every folder between the top and the deepest gives up its descriptor while
// the walk is below it, keeping its identity (device and inode), and is taken back when the walk
// comes up again: through the sub-folder's "..", or, when that no longer leads to the same
// folder (the sub-folder was moved meanwhile), from the top, name by name. The top stays held:
// it is the way back. Windows keeps every handle: its limit is in the millions.
class FolderChain {
public:
    explicit FolderChain(Folder top);

    // How many folders the chain holds, the top included; 0 once the top has left.
    size_t Depth() const { return folders_.size(); }
    // The deepest folder, held.
    const Folder& Deepest() const { return folders_.back(); }

    // Goes down into the sub-folder `name` of the deepest folder, only if it is a folder itself
    // (see Folder::OpenSubFolder). False, with nothing changed, when it is not or is gone.
    bool Enter(std::string_view name);
    // Takes the deepest folder out of the chain, still held. The folder above it, if any, is
    // the deepest now, but it is taken back only by TakeBack.
    Folder Leave();
    // Takes the deepest folder back after `left`, the folder that left just below it. A folder
    // that cannot be taken back (it was moved or replaced meanwhile) leaves the chain, and the
    // one above it is tried instead. Returns the depth then.
    size_t TakeBack(const Folder& left);

private:
    bool TakeBackDeepest(const Folder& left);

    std::vector<Folder> folders_;
    std::vector<std::string> names_;  // each folder's name in the one above; empty for the top
};

// Why InputFile::Open opened nothing: what it met there, and the system's code for it.
struct OpenFailure {
    enum class Kind {
        Missing,          // nothing there, a missing folder on the way, a link to nowhere or
                          // one in a loop
        Folder,           // a folder, or a link to one
        NotARegularFile,  // a FIFO, a socket or a device (CON, NUL, COM1 on Windows)
        Unreadable,       // a file the system would not open: permission, sharing, ...
    };
    Kind kind = Kind::Unreadable;
    // errno, or GetLastError() on Windows, for a message's reason: what the failed open gave.
    // Where the open went through and the file was then refused, a folder has EISDIR (Linux),
    // and what is not a regular file ENXIO on Linux and ERROR_FILE_NOT_FOUND on Windows, as
    // nothing a user would call a file is there.
    int systemError = 0;
};

struct OpenedFile;

// Which file a place held and how it stood: equal stamps mean the same file (not another put in
// its place), of the same size, not written since, as far as the file system's clock tells (a
// rewrite of the same size within one tick of it goes unseen). A read done ahead of its turn is
// trusted only while the file's stamp stays the same.
struct FileStamp {
    uint64_t volume = 0;   // the device on Linux, the volume's serial number on Windows
    uint64_t file = 0;     // the inode, or the file index
    uint64_t size = 0;     // bytes
    int64_t modified = 0;  // the last write, in the system's own units
    int64_t changed = 0;   // the last change of its status (Linux); its creation (Windows)
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at `place`, reached as InputFile::Open reaches it (a link is
// followed); nothing when no regular file stands there or it cannot be looked at. Opens nothing
// on Linux; on Windows the file is opened for its attributes alone, never a device. Taken before
// a read and again at the image's turn: a change in between shows, whenever it came.
std::optional<FileStamp> StampOf(const Place& place);

// Asks the system to start reading the first bytes of the regular file at `place` into its
// cache, and returns without waiting for them, so that a read of them soon finds them there.
// Nothing else changes and nothing is reported: a place where no regular file stands (nothing,
// a link, a folder, a FIFO, a device) is left alone. On Windows it does nothing: the system has
// no such request, and a second handle could stand in the way of a rewrite of the same file.
void StartReadingIn(const Place& place);

// An open, regular file for reading, closed by the destructor. Others may read the file
// meanwhile. On Linux they may also write it; on Windows a file that another program holds
// open for writing is refused, and nobody can open it for writing while we read.
class InputFile final : public ByteSource {
public:
    // Opens a regular file. FIFOs, sockets, devices (CON, NUL, COM1 on Windows) and folders are
    // refused without blocking. On failure the result holds no file but what stood there. When
    // the system fails to open it for reasons that say nothing of the file (no descriptor left
    // in the process or the system, no memory, an input/output error), nothing is known of
    // what stands there: throws OperationFailure "Cannot open file \"<absolute path>\".
    // <reason>", which ends the command.
    static OpenedFile Open(const Place& place);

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

// What InputFile::Open gives: the open file, or why there is none.
struct OpenedFile {
    std::optional<InputFile> file;
    OpenFailure failure;  // only when there is no file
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
// A place in a walk's folder is replaced through that folder; its temporary file is made there.
void ReplaceFile(const Place& place, std::string_view contents, AtLink atLink);

// The system's description of an error code (errno, or GetLastError() on Windows), without
// trailing blanks, control characters and full stops.
std::string SystemReason(int error);
// "Cannot create file \"<absolute path>\". <reason>"
std::string CannotCreateFileMessage(std::string_view path, int error);
// "Cannot open file \"<absolute path>\". <reason>"
std::string CannotOpenFileMessage(std::string_view path, int error);
inline constexpr const char* kStreamWriteError = "Stream write error";

}  // namespace pixanote::fs
