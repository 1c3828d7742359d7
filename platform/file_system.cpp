// The parts of the file-system layer that are the same on every platform: the packed folder
// snapshot, the Linux listing order, whole-file reads, the file messages and making a folder's
// parents.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "core/ascii_case.h"
#include "core/operation_failure.h"
#include "core/uninitialized_array.h"
#include "platform/file_system.h"
#include "platform/file_system_shared.h"
#include "platform/path_rules.h"
#include "platform/user_folders.h"

namespace pixanote::fs {

namespace shared {

// The name lies in the target's own folder because a rename cannot cross file systems. It is only
// likely to be free: ReplaceFile opens it with O_EXCL and asks for another when it is taken, and
// the counter makes the next call with the same seed start from a different number.
std::string TemporaryNameBeside(const std::string& target, uint64_t seed) {
    static std::atomic<unsigned> counter{0};
    uint64_t mix = seed * 2654435761u ^ (counter++ * 40503ull);
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(path::FolderPart(target));
    name += ".pixanote-";
    // Eight base-36 digits, lowest first, padded with "a": a mix of 37 gives "bbaaaaaa".
    for (int i = 0; i < 8; ++i) {
        name += kDigits[mix % 36];
        mix /= 36;
    }
    name += ".tmp";
    return name;
}

std::string TrimmedReason(std::string reason) {
    while (!reason.empty()) {
        // Unsigned, so that the bytes of a UTF-8 letter count as above 127 and not as negative,
        // which would get them trimmed as control characters. "Denied.\r\n" loses its last three
        // characters.
        unsigned char last = static_cast<unsigned char>(reason.back());
        if (last > ' ' && last != '.' && last != 127)
            break;
        reason.pop_back();
    }
    return reason;
}

}  // namespace shared

std::string CannotCreateFileMessage(std::string_view path, int error) {
    return "Cannot create file \"" + path::AbsolutePath(path) + "\". " + SystemReason(error);
}

std::string CannotOpenFileMessage(std::string_view path, int error) {
    return "Cannot open file \"" + path::AbsolutePath(path) + "\". " + SystemReason(error);
}

// Folding goes to upper case, which matters for the characters between "Z" and "a": "a" counts as
// 0x41 and so comes before "_" (0x5F), though its raw byte 0x61 is higher. Two identical names
// give false both ways, as std::sort requires.
bool ListsBefore(std::string_view a, std::string_view b) {
    size_t common = std::min(a.size(), b.size());
    // Equal bytes fold to equal letters, so a shared prefix (tile_0001, tile_0002, ...) is
    // passed over unfolded; folding starts at the first byte that differs.
    size_t first = 0;
    while (first < common && a[first] == b[first])
        ++first;
    for (size_t i = first; i < common; ++i) {
        auto x = static_cast<unsigned char>(ascii::ToUpper(a[i]));
        auto y = static_cast<unsigned char>(ascii::ToUpper(b[i]));
        if (x != y)
            return x < y;
    }
    // One name is the folded beginning of the other, and the shorter goes first: "ab" before
    // "ABC".
    if (a.size() != b.size())
        return a.size() < b.size();
    // Same length and equal once folded: the raw bytes decide, at the first that differs.
    return first < common &&
           static_cast<unsigned char>(a[first]) < static_cast<unsigned char>(b[first]);
}

// Only the small records move; the names stay where they are in their blocks.
void FolderSnapshot::SortByName() {
    std::sort(entries_.begin(), entries_.end(), [this](const Packed& a, const Packed& b) {
        return ListsBefore(NameOf(a), NameOf(b));
    });
}

FolderSnapshot FolderSnapshot::Of(const std::vector<Entry>& entries) {
    FolderSnapshot snapshot;
    for (const Entry& entry : entries) {
        uint8_t flags = (entry.isFolder ? kFolderFlag : 0) | (entry.isHidden ? kHiddenFlag : 0) |
                        (entry.isSymlink ? kSymlinkFlag : 0);
        if (!snapshot.Store(entry.name, flags))
            break;
    }
    snapshot.SortByName();
    return snapshot;
}

bool FolderSnapshot::Store(std::string_view name, uint8_t flags) {
    // A name never spans two blocks, so what is left of the old one stays unused. The test for no
    // blocks makes even an empty first name get one, which its record's block number needs.
    if (blocks_.empty() || blockUsed_ + name.size() > blockSize_) {
        if (blocks_.size() >= kMaxBlocks)
            return false;
        // Sizes run 4, 8, 16, 32, 64 KiB. A name of 100,000 bytes gets a block of just that size,
        // and the next block is back at 64 KiB.
        size_t next =
            blocks_.empty() ? kFirstBlockBytes : std::min(2 * blockSize_, kLargestBlockBytes);
        blockSize_ = std::max(next, name.size());
        blocks_.push_back(MakeUninitializedArray<char>(blockSize_));
        blockUsed_ = 0;
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!name.empty())
        std::memcpy(blocks_.back().get() + blockUsed_, name.data(), name.size());
    entries_.push_back({static_cast<uint32_t>(blockUsed_), static_cast<uint32_t>(name.size()),
                        static_cast<uint16_t>(blocks_.size() - 1), flags});
    blockUsed_ += name.size();
    return true;
}

std::string_view FolderSnapshot::NameOf(const Packed& entry) const {
    return std::string_view(blocks_[entry.block].get() + entry.offset, entry.length);
}

FolderSnapshot::Entry FolderSnapshot::operator[](size_t index) const {
    const Packed& entry = entries_[index];
    return {NameOf(entry), (entry.flags & kFolderFlag) != 0, (entry.flags & kHiddenFlag) != 0,
            (entry.flags & kSymlinkFlag) != 0};
}

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(other.size_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first, or its handle would leak; without the self-move
        // test this would close the very handle about to be taken.
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
        size_ = other.size_;
    }
    return *this;
}

InputFile::~InputFile() {
    Close();
}

std::string ReadWholeFile(const std::string& path) {
    OpenedFile opened = InputFile::Open(path);
    if (!opened.file) {
        const int error = opened.failure.systemError;
        throw OperationFailure(CannotOpenFileMessage(path, error), error);
    }
    InputFile& file = *opened.file;
    std::string text;
    char chunk[64 * 1024];
    // Reads until nothing more comes and never asks for Size(), so a file that grows meanwhile is
    // still read to its end. The text's length doubles as the next offset.
    for (;;) {
        size_t got = 0;
        try {
            got = file.ReadAt(text.size(), chunk, sizeof chunk);
        } catch (const OperationFailure& failure) {
            // ReadAt's failure carries only the system's reason, so the path is added here and the
            // code kept.
            throw OperationFailure(CannotOpenFileMessage(path, failure.systemError()),
                                   failure.systemError());
        }
        if (got == 0)
            break;
        text.append(chunk, got);
    }
    return text;
}

Folder::Folder(Folder&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      identity_(other.identity_),
      finalPath_(std::move(other.finalPath_)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
        identity_ = other.identity_;
        finalPath_ = std::move(other.finalPath_);
    }
    return *this;
}

Folder::~Folder() {
    Close();
}

// folders_ and names_ run in step, index for index, hence the empty name for the top.
FolderChain::FolderChain(Folder top) {
    folders_.push_back(std::move(top));
    names_.emplace_back();
}

bool FolderChain::Enter(std::string_view name) {
    // Opened before the folder above is parked, since the open goes through that folder's handle.
    std::optional<Folder> below = folders_.back().OpenSubFolder(name);
    if (!below)
        return false;         // gone, or no longer a folder
    if (folders_.size() > 1)  // the top stays held: the way back when ".." fails
        folders_.back().Park();
    folders_.push_back(std::move(*below));
    names_.emplace_back(name);
    return true;
}

// The chain must not be empty. Keep the returned folder open until TakeBack has used it: its ".."
// is the first way back to the folder above.
Folder FolderChain::Leave() {
    Folder deepest = std::move(folders_.back());
    folders_.pop_back();
    names_.pop_back();
    return deepest;
}

size_t FolderChain::TakeBack(const Folder& left) {
    // Stops at the top, which was never parked and needs no taking back.
    while (folders_.size() > 1 && !TakeBackDeepest(left)) {
        folders_.pop_back();
        names_.pop_back();
    }
    return folders_.size();
}

bool FolderChain::TakeBackDeepest(const Folder& left) {
    Folder& deepest = folders_.back();
    if (deepest.ReturnFrom(left))
        return true;
    // Skips the top's empty name: "", "a", "b" becomes "a", "b", the way down from the top. The
    // views point into names_, which must not change during the call.
    std::vector<std::string_view> names(names_.begin() + 1, names_.end());
    return deepest.ReturnFrom(folders_.front(), names);
}

}  // namespace pixanote::fs
