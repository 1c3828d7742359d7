// The file-system layer in the browser, over the File System Access API's handles: a folder the
// user picked (or the origin's private file system) is a tree of directory handles, each file a
// file handle. The handles live on the JavaScript side (file_system_web.js), in a table; C++
// holds their numbers. Listing, opening and replacing are asynchronous there: the module is
// built with Asyncify, so each of those calls suspends the whole C++ stack until the answer comes
// and the page's thread goes on meanwhile. Reading a range of an opened file is synchronous
// (FileReaderSync, in the worker the module runs in).
//
// Paths are the ones the log shows: "<root>/<folder>/.../<name>", where <root> is the name the
// page registered the chosen folder under.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "core/little_endian.h"
#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/file_system_shared.h"
#include "platform/path_rules.h"

// file_system_web.js. Each returns a handle's number (> 0) or a negative errno, unless said
// otherwise; folder 0 means `name` is a whole path from a registered root.
extern "C" {
int pixanote_web_open_folder(int folder, const char* name);
// Malloc'd records, each: 1 byte ('D' a folder, 'F' anything else), the name's length as 4
// bytes little-endian, the name's UTF-8 bytes. *length gets their total; null on failure, with
// the negative errno in *length.
unsigned char* pixanote_web_list(int folder, int* length);
void pixanote_web_close(int handle);
// *size gets the file's size in bytes.
int pixanote_web_open_file(int folder, const char* name, double* size);
// 0 nothing, 1 a file, 2 a folder; *size and *modified (milliseconds) for a file.
int pixanote_web_stat(int folder, const char* name, double* size, double* modified);
// Bytes read, or a negative errno.
int pixanote_web_read(int file, double offset, void* buffer, int size);
// 0 once replaced whole; a positive errno when the file cannot be created or opened for
// writing; -1 when the bytes could not be written (the old file is then kept).
int pixanote_web_replace(int folder, const char* name, const void* bytes, int size);
}

namespace pixanote::fs {

namespace {

// What a handle's number stands for, as the other platforms keep a descriptor.
int HandleOf(intptr_t handle) {
    return static_cast<int>(handle);
}

// What the browser reports that says nothing of the entry: out of memory, a failure of the
// storage beneath. The page's own errors (no such entry, a name it refuses, no permission) are
// the entry's.
bool TheSystemFailed(int error) {
    return error == ENOMEM || error == EIO;
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
    throw OperationFailure(CannotOpenFileMessage(path, error), error);
}

struct FreeDeleter {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

}  // namespace

struct FolderAccess {
    static int Fd(const Folder& folder) { return HandleOf(folder.handle_); }
    // Takes over `handle`, a folder's number or a negative errno.
    static std::optional<Folder> Hold(int handle) {
        if (handle <= 0) {
            if (TheSystemFailed(-handle))
                throw OperationFailure(SystemReason(-handle), -handle);
            return std::nullopt;
        }
        return Folder(handle, {0, static_cast<uint64_t>(handle)});
    }
};

namespace {

// The folder's handle and the name in it, or 0 and the whole path.
struct At {
    int folder;
    std::string name;
};

At Where(const Place& place) {
    if (!place.folder)
        return {0, place.path};
    return {FolderAccess::Fd(*place.folder), std::string(place.NameInFolder())};
}

}  // namespace

std::string SystemReason(int error) {
    return shared::TrimmedReason(strerror(error));
}

Standing WhatStandsAt(const Place& place) {
    const At at = Where(place);
    double size = 0;
    double modified = 0;
    switch (pixanote_web_stat(at.folder, at.name.c_str(), &size, &modified)) {
        case 1:
            return Standing::File;
        case 2:
            return Standing::Folder;
        default:
            return Standing::Nothing;
    }
}

// The records pixanote_web_list hands over, each length checked against what is left.
struct WebListing {
    const unsigned char* bytes;
    size_t length;
};

template <>
FolderSnapshot FolderSnapshot::Read(WebListing* listing) {
    FolderSnapshot snapshot;
    constexpr size_t kRecordHead = 5;
    size_t at = 0;
    while (listing->length - at >= kRecordHead) {
        const unsigned char kind = listing->bytes[at];
        const uint32_t nameLength = ReadU32Le(listing->bytes + at + 1);
        at += kRecordHead;
        if (nameLength > listing->length - at)
            break;
        std::string_view name(reinterpret_cast<const char*>(listing->bytes + at), nameLength);
        at += nameLength;
        if (name.empty() || name == "." || name == ".." ||
            name.find('\0') != std::string_view::npos)
            continue;
        uint8_t flags = name.front() == '.' ? kHiddenFlag : 0;
        if (kind == 'D')
            flags |= kFolderFlag;
        if (!snapshot.Store(name, flags))
            break;
    }
    snapshot.SortByName();
    return snapshot;
}

std::optional<Folder> Folder::Open(const std::string& path) {
    const int handle = pixanote_web_open_folder(0, path.c_str());
    if (handle <= 0 && TheSystemFailed(-handle))
        ThrowCannotOpen(path, -handle);
    return FolderAccess::Hold(handle);
}

std::optional<Folder> Folder::OpenSubFolder(std::string_view name) const {
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return FolderAccess::Hold(
        pixanote_web_open_folder(HandleOf(handle_), std::string(name).c_str()));
}

FolderSnapshot Folder::List() const {
    int length = 0;
    std::unique_ptr<unsigned char, FreeDeleter> records(
        pixanote_web_list(HandleOf(handle_), &length));
    if (!records) {
        if (TheSystemFailed(-length))
            throw OperationFailure(SystemReason(-length), -length);
        return {};
    }
    WebListing listing{records.get(), length > 0 ? static_cast<size_t>(length) : 0};
    return FolderSnapshot::Read(&listing);
}

void Folder::Close() {
    if (handle_ != kNoHandle)
        pixanote_web_close(HandleOf(std::exchange(handle_, kNoHandle)));
}

namespace {

OpenedFile OpenFailed(OpenFailure::Kind kind, int error) {
    return {std::nullopt, {kind, error}};
}

}  // namespace

OpenedFile InputFile::Open(const Place& place) {
    const At at = Where(place);
    if (at.name.find('\0') != std::string::npos)
        return OpenFailed(OpenFailure::Kind::Missing, ENOENT);
    double size = 0;
    const int handle = pixanote_web_open_file(at.folder, at.name.c_str(), &size);
    if (handle > 0)
        return {InputFile(handle, static_cast<uint64_t>(size)), {}};
    const int error = -handle;
    if (TheSystemFailed(error))
        ThrowCannotOpen(place.path, error);
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EINVAL:  // a name the browser refuses names nothing it holds
            return OpenFailed(OpenFailure::Kind::Missing, error);
        case EISDIR:
            return OpenFailed(OpenFailure::Kind::Folder, EISDIR);
        default:
            return OpenFailed(OpenFailure::Kind::Unreadable, error);
    }
}

std::optional<FileStamp> StampOf(const Place& place) {
    const At at = Where(place);
    double size = 0;
    double modified = 0;
    if (pixanote_web_stat(at.folder, at.name.c_str(), &size, &modified) != 1)
        return std::nullopt;
    return FileStamp{0, 0, static_cast<uint64_t>(size), static_cast<int64_t>(modified), 0};
}

// The browser has no such request: a file's bytes come when they are read.
void StartReadingIn(const Place&) {}

void InputFile::Close() {
    if (handle_ != kNoHandle)
        pixanote_web_close(HandleOf(std::exchange(handle_, kNoHandle)));
}

size_t InputFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
    if (offset >= size_)
        return 0;
    // A read at a time stays below 2 GiB, what the JavaScript side counts in an int.
    constexpr size_t kLargestRead = size_t{1} << 30;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t total = 0;
    while (total < size) {
        const size_t want = std::min(size - total, kLargestRead);
        const int got = pixanote_web_read(HandleOf(handle_), static_cast<double>(offset + total),
                                          out + total, static_cast<int>(want));
        if (got < 0)
            throw OperationFailure(SystemReason(-got), -got);
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return total;
}

// The browser replaces a file whole: createWritable writes into a file of its own beside it,
// which takes the file's place only when closed, so a failure part-way leaves the old file as
// it was. A name never leads through a link: the browser has none.
void ReplaceFile(const Place& place, std::string_view contents, AtLink) {
    const At at = Where(place);
    if (at.name.find('\0') != std::string::npos)
        throw OperationFailure(CannotCreateFileMessage(place.path, EINVAL), EINVAL);
    constexpr size_t kLargestFile = size_t{1} << 30;
    if (contents.size() > kLargestFile)
        throw OperationFailure(kStreamWriteError);
    const int result = pixanote_web_replace(at.folder, at.name.c_str(), contents.data(),
                                            static_cast<int>(contents.size()));
    if (result == -1)
        throw OperationFailure(kStreamWriteError);
    if (result != 0)
        throw OperationFailure(CannotCreateFileMessage(place.path, result), result);
}

}  // namespace pixanote::fs
