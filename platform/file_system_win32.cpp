#include <windows.h>
// windows.h names ReplaceFileA or ReplaceFileW ReplaceFile; ours is our own.
#undef ReplaceFile

#include <optional>
#include <utility>

#include "core/ascii_case.h"
#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/file_system_shared.h"
#include "platform/path_rules.h"
#include "platform/wide_text.h"

namespace pixanote::fs {

namespace {

// Closes a handle on every road out of a scope.
class HandleCloser {
public:
    explicit HandleCloser(HANDLE handle) : handle_(handle) {}
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;
    ~HandleCloser() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

int LastError() {
    return static_cast<int>(GetLastError());
}

// Codes that say nothing of the entry an open was for, only that the system could not open it
// now: out of handles, of memory or of resources, an input/output error. Everything else
// (nothing there, no permission, a sharing violation) is the entry's own.
bool TheSystemFailed(int error) {
    switch (error) {
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
        case ERROR_IO_DEVICE:
            return true;
        default:
            return false;
    }
}

// For a folder, whose path the walk knows: the reason and the code alone.
[[noreturn]] void ThrowSystemFailure(int error) {
    throw OperationFailure(SystemReason(error), error);
}

// Symbolic links and junctions; other reparse points (cloud placeholders, deduplicated files)
// are ordinary files and folders to us.
bool IsLinkTag(DWORD tag) {
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

// Names that Windows may take for a device whatever folder they stand in ("CON", "nul.tga",
// "COM1.jpg"). Such a path is refused before it is opened: a serial port or the console must
// never hold a scan up.
bool NamesADevice(std::string_view path) {
    std::string_view name = path::FileNamePart(path);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && (name.back() == ' '))
        name.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (ascii::SameFolded(name, device))
            return true;
    if (name.size() == 4 && (ascii::SameFolded(name.substr(0, 3), "COM") ||
                             ascii::SameFolded(name.substr(0, 3), "LPT")))
        return name[3] >= '1' && name[3] <= '9';
    return false;
}

bool WriteAll(HANDLE handle, std::string_view text) {
    while (!text.empty()) {
        DWORD chunk = text.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(text.size());
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), chunk, &written, nullptr) || written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

// Overwrites the regular file `target` in place when it already holds exactly `contents`
// (see the Linux sibling for why). The file is opened without sharing, as a save opens it,
// and never through a link; a file with other hard links is left to the rename. False, with nothing
// written, when it is no longer such a file or holds other bytes; throws "Stream write error" if
// the write fails anyway.
bool OverwriteInPlace(const std::wstring& target, std::string_view contents) {
    HANDLE handle = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    HandleCloser closer(handle);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        info.nNumberOfLinks != 1 || GetFileType(handle) != FILE_TYPE_DISK ||
        ((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) != contents.size())
        return false;
    std::string old(contents.size(), '\0');
    DWORD got = 0;
    if (!old.empty() &&
        (!ReadFile(handle, old.data(), static_cast<DWORD>(old.size()), &got, nullptr) ||
         got != old.size() || old != contents))
        return false;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
        return false;
    if (!WriteAll(handle, contents) || !CloseHandle(closer.release()))
        throw OperationFailure(kStreamWriteError);
    return true;
}

// Opens what the path leads to, file or folder, through any links, for its attributes and
// final path only: no access asked and every kind of sharing allowed. INVALID_HANDLE_VALUE when
// it cannot be opened (a dangling link).
HANDLE OpenFollowingLinks(const std::wstring& path) {
    return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The final path of an open file or folder ("\\?\C:\\..."), or nothing.
std::optional<std::wstring> FinalPathOf(HANDLE handle) {
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
        if (length == 0)
            return std::nullopt;
        if (length < final.size()) {
            final.resize(length);
            return final;
        }
        final.resize(length);
    }
}

// The final path of the file a link leads to, or nothing for a dangling link.
std::optional<std::wstring> LinkTarget(const std::wstring& link) {
    HANDLE handle = OpenFollowingLinks(link);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    HandleCloser closer(handle);
    return FinalPathOf(handle);
}

}  // namespace

std::string SystemReason(int error) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string reason;
    if (length > 0 && buffer != nullptr)
        reason = wide::Utf8FromWide(std::wstring_view(buffer, length));
    LocalFree(buffer);
    reason = shared::TrimmedReason(std::move(reason));
    if (reason.empty())
        reason = "Unknown error " + std::to_string(error);
    return reason;
}

// What the platform reads of a Folder.
struct FolderAccess {
    static const std::wstring& FinalPath(const Folder& folder) { return folder.finalPath_; }
};

namespace {

// The path the W functions take for a place: for one in a walk's folder, the folder's final
// path and the name as it stands; else the place's own path.
std::wstring AccessPath(const Place& place) {
    if (!place.folder)
        return wide::WidePath(place.path);
    return FolderAccess::FinalPath(*place.folder) + L'\\' +
           wide::WideFromUtf8(place.NameInFolder());
}

// The attributes of what the place leads to: a link counts as its target, and a dangling link
// as nothing, as stat() sees them on Linux.
DWORD FollowedAttributes(const Place& place) {
    const std::wstring wide = AccessPath(place);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return attributes;
    HANDLE handle = OpenFollowingLinks(wide);
    if (handle == INVALID_HANDLE_VALUE)
        return INVALID_FILE_ATTRIBUTES;
    HandleCloser closer(handle);
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(handle, &info) ? info.dwFileAttributes
                                                     : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

Standing WhatStandsAt(const Place& place) {
    DWORD attributes = FollowedAttributes(place);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Standing::Nothing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Standing::Folder : Standing::File;
}

namespace {

// A folder listing of FindFirstFileExW, for FolderSnapshot::Read.
struct FindListing {
    HANDLE handle;
    WIN32_FIND_DATAW found;
};

// Lists what matches `pattern` ("<folder>\\*.*"); the handle is INVALID_HANDLE_VALUE when the
// folder cannot be listed.
FindListing FindFirst(const std::wstring& pattern) {
    FindListing listing;
    listing.handle = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &listing.found,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    return listing;
}

}  // namespace

template <>
FolderSnapshot FolderSnapshot::Read(FindListing* listing) {
    FolderSnapshot snapshot;
    if (listing->handle == INVALID_HANDLE_VALUE)
        return snapshot;
    struct FindCloser {
        HANDLE handle;
        ~FindCloser() { FindClose(handle); }
    } closer{listing->handle};
    const WIN32_FIND_DATAW& found = listing->found;
    std::string name;
    do {
        std::wstring_view wideName = found.cFileName;
        if (wideName == L"." || wideName == L"..")
            continue;
        DWORD attributes = found.dwFileAttributes;
        uint8_t flags = 0;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            flags |= kFolderFlag;
        if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            flags |= kHiddenFlag;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(found.dwReserved0))
            flags |= kSymlinkFlag;
        // 4 GiB of names is more than any folder holds.
        name.clear();
        wide::AppendUtf8FromWide(name, wideName);
        if (!snapshot.Store(name, flags))
            break;
    } while (FindNextFileW(listing->handle, &listing->found));
    // The file system's own order: NTFS keeps its folders sorted, and the scan takes them so.
    return snapshot;
}

namespace {

// Folders are held with every kind of sharing but delete: nobody can rename or remove a folder
// while a walk is inside it, so its final path keeps naming it.
constexpr DWORD kFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

std::optional<Folder> Folder::Open(const std::string& path) {
    // Names under the folder are appended to one full path made here, once, from the path the
    // user named: with the "\\?\" prefix, so that no name appended as listed is trimmed or taken
    // for a device. (The handle's final path would do as well, but Wine trims its names.)
    std::optional<std::wstring> full = wide::LiteralFullPath(wide::WideFromUtf8(path));
    if (!full)
        return std::nullopt;
    // A drive's root keeps its separator ("C:" alone is the drive's current folder), other
    // folders lose it: a "\\?\" path does not take one.
    while (full->size() > 3 && (full->back() == L'\\' || full->back() == L'/'))
        full->pop_back();
    std::wstring folder =
        full->starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + full->substr(2) : L"\\\\?\\" + *full;
    HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, kFolderSharing, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = LastError();
        if (TheSystemFailed(error))
            throw OperationFailure(CannotOpenFileMessage(path, error), error);
        return std::nullopt;
    }
    HandleCloser closer(handle);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    while (folder.back() == L'\\')  // names are appended after a separator of their own
        folder.pop_back();
    return Folder(reinterpret_cast<NativeHandle>(closer.release()), {}, std::move(folder));
}

std::optional<Folder> Folder::OpenSubFolder(std::string_view name) const {
    if (name.find_first_of("\\/:") != std::string_view::npos)
        return std::nullopt;
    std::wstring path = finalPath_ + L'\\' + wide::WideFromUtf8(name);
    // The name itself is opened, never what a link or junction in its place leads to.
    HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kFolderSharing, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (TheSystemFailed(LastError()))
            ThrowSystemFailure(LastError());
        return std::nullopt;
    }
    HandleCloser closer(handle);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag)) ||
        !(tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(tag.ReparseTag))
        return std::nullopt;
    return Folder(reinterpret_cast<NativeHandle>(closer.release()), {}, std::move(path));
}

FolderSnapshot Folder::List() const {
    FindListing listing = FindFirst(finalPath_ + L"\\*");
    if (listing.handle == INVALID_HANDLE_VALUE && TheSystemFailed(LastError()))
        ThrowSystemFailure(LastError());
    return FolderSnapshot::Read(&listing);
}

void Folder::Close() {
    if (handle_ != kNoHandle)
        CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, kNoHandle)));
}

namespace {

// The code given for what is not a regular file: nothing a user would call a file is there.
constexpr int kNotAFileError = ERROR_FILE_NOT_FOUND;

// Why the file at `place` did not open with `error`. The code alone does not tell: a folder is
// refused with ERROR_ACCESS_DENIED, as a file we may not read is, and a device's name may also
// name nothing at all.
OpenedFile OpenFailed(const Place& place, int error) {
    auto failed = [error](OpenFailure::Kind kind) -> OpenedFile {
        return {std::nullopt, {kind, error}};
    };
    const DWORD attributes = FollowedAttributes(place);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failed(OpenFailure::Kind::Missing);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return failed(OpenFailure::Kind::Folder);
    if (error == kNotAFileError)
        return failed(OpenFailure::Kind::NotARegularFile);
    return failed(OpenFailure::Kind::Unreadable);
}

}  // namespace

OpenedFile InputFile::Open(const Place& place) {
    if (NamesADevice(place.path))
        return OpenFailed(place, kNotAFileError);
    // Others may read along, but a file that another program holds open for writing (a JPG
    // still being saved) is refused with a sharing violation, and cannot be opened for writing
    // while we read it.
    HANDLE handle = CreateFileW(AccessPath(place).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = LastError();
        if (TheSystemFailed(error))
            throw OperationFailure(CannotOpenFileMessage(place.path, error), error);
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {std::nullopt, {OpenFailure::Kind::Missing, error}};
        return OpenFailed(place, error);
    }
    HandleCloser closer(handle);
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return OpenFailed(place, kNotAFileError);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size))
        return OpenFailed(place, LastError());
    return {InputFile(reinterpret_cast<NativeHandle>(closer.release()),
                      static_cast<uint64_t>(size.QuadPart)),
            {}};
}

namespace {

std::optional<FileStamp> StampOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    auto wide = [](DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; };
    return FileStamp{info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
                     wide(info.nFileSizeHigh, info.nFileSizeLow),
                     static_cast<int64_t>(wide(info.ftLastWriteTime.dwHighDateTime,
                                               info.ftLastWriteTime.dwLowDateTime)),
                     static_cast<int64_t>(wide(info.ftCreationTime.dwHighDateTime,
                                               info.ftCreationTime.dwLowDateTime))};
}

}  // namespace

void StartReadingIn(const Place&) {}

std::optional<FileStamp> StampOf(const Place& place) {
    if (NamesADevice(place.path))
        return std::nullopt;
    // Opened for its attributes only, sharing everything: no reader or writer is disturbed.
    HANDLE handle = CreateFileW(AccessPath(place).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    HandleCloser closer(handle);
    return StampOfHandle(handle);
}

void InputFile::Close() {
    if (handle_ != kNoHandle)
        CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, kNoHandle)));
}

size_t InputFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
    auto* out = static_cast<char*>(buffer);
    size_t total = 0;
    while (total < size) {
        const uint64_t at = offset + total;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const size_t left = size - total;
        DWORD want = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), out + total, want, &got, &position)) {
            int error = LastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            throw OperationFailure(SystemReason(error), error);
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

void ReplaceFile(const Place& place, std::string_view contents, AtLink atLink) {
    const std::string& path = place.path;
    // A name Windows may take for a device ("NUL.texture.txt", "COM1.texture.txt") is never
    // opened for writing: the write would reach the device, or a serial port would be opened.
    if (NamesADevice(path))
        throw OperationFailure(CannotCreateFileMessage(path, ERROR_INVALID_NAME),
                               ERROR_INVALID_NAME);
    std::wstring target = AccessPath(place);
    WIN32_FILE_ATTRIBUTE_DATA existing;
    bool exists = GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &existing) != 0;
    if (exists && (existing.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // A link to be replaced counts as no file at all; MoveFileExW below puts the new file
        // in the link's place and never opens what it leads to.
        exists = false;
        if (atLink == AtLink::WriteThrough) {
            if (std::optional<std::wstring> final = LinkTarget(target)) {
                target = *final;
                exists =
                    GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &existing) != 0;
            }
        }
    }
    DWORD keepAttributes = 0;
    if (exists) {
        const DWORD attributes = existing.dwFileAttributes;
        // The read-only attribute is honoured by its own test, so it holds whoever we run as,
        // Wine's root included. A folder of that name cannot be replaced either.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            throw OperationFailure(CannotCreateFileMessage(path, ERROR_ACCESS_DENIED),
                                   ERROR_ACCESS_DENIED);
        keepAttributes = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        const uint64_t size =
            (static_cast<uint64_t>(existing.nFileSizeHigh) << 32) | existing.nFileSizeLow;
        if (size == contents.size() && OverwriteInPlace(target, contents))
            return;
    }

    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    int error = 0;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        // Beside whatever is replaced: the link, or the file it leads to. The target is made of
        // the folder's path as given, and the name of the temporary file holds no trailing dot.
        temporary = wide::WidePath(shared::TemporaryNameBeside(
            wide::Utf8FromWide(target), GetCurrentProcessId() ^ GetTickCount64()));
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        error = LastError();
        if (handle == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS &&
            error != ERROR_ALREADY_EXISTS)
            break;
    }
    if (handle == INVALID_HANDLE_VALUE)
        throw OperationFailure(CannotCreateFileMessage(path, error), error);

    bool written = WriteAll(handle, contents);
    if (!CloseHandle(handle))
        written = false;
    if (!written) {
        DeleteFileW(temporary.c_str());
        throw OperationFailure(kStreamWriteError);
    }
    if (keepAttributes != 0)
        SetFileAttributesW(temporary.c_str(), keepAttributes);
    // The rename replaces a link of the descriptor's name, never what it points to.
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = LastError();
        DeleteFileW(temporary.c_str());
        throw OperationFailure(CannotCreateFileMessage(path, error), error);
    }
}

}  // namespace pixanote::fs
