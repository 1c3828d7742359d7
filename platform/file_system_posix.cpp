#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/file_system_shared.h"
#include "platform/path_rules.h"

namespace pixanote::fs {

namespace {

// Closes a descriptor on every road out of a scope.
class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    ~FdCloser() {
        if (fd_ >= 0)
            close(fd_);
    }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

struct FreeDeleter {
    void operator()(char* text) const { free(text); }
};

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Overwrites the regular file `expected` describes, which holds as many bytes as `contents`,
// in place, when it holds exactly these bytes already: a write that fails part-way (a
// copy-on-write or network file system out of room, a failing device) then still leaves every
// byte as it was, and the file keeps its inode, mode and links; rewriting a descriptor with the
// same text, the usual case, costs no more than writing it. False, with nothing written, when
// the file is no longer the one described, holds other bytes, or the process's file-size limit
// would cut the write short: the caller then takes the temporary file's road. Throws "Stream
// write error" if the write fails anyway. A file with other hard links is never rewritten in
// place: one of them may lie outside the tree, and even unchanged bytes would touch its time.
bool OverwriteInPlace(int folder, const std::string& target, const struct stat& expected,
                      std::string_view contents) {
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 ||
        (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < contents.size()))
        return false;
    // O_NONBLOCK and O_NOFOLLOW: whatever took the file's place since it was measured (a FIFO,
    // a link) is refused here or by the check below, never waited on or followed.
    int fd =
        openat(folder, target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    FdCloser closer(fd);
    struct stat now;
    if (fstat(fd, &now) != 0 || now.st_dev != expected.st_dev || now.st_ino != expected.st_ino ||
        !S_ISREG(now.st_mode) || now.st_size != expected.st_size || now.st_nlink != 1)
        return false;
    std::string old(contents.size(), '\0');
    if (pread(fd, old.data(), old.size(), 0) != static_cast<ssize_t>(old.size()) || old != contents)
        return false;
    if (!WriteAll(fd, contents) || close(closer.release()) != 0)
        throw OperationFailure(kStreamWriteError);
    return true;
}

// Asked once: the program never changes its user.
bool RunningAsRoot() {
    static const bool root = geteuid() == 0;
    return root;
}

}  // namespace

// What the platform reads of a Folder, and how it makes one.
struct FolderAccess {
    static int Fd(const Folder& folder) { return static_cast<int>(folder.handle_); }
    // Takes over `fd`, an open folder's descriptor or -1, with the folder's identity.
    static std::optional<Folder> Hold(int fd);
};

namespace {

// Codes that say nothing of the entry an open was for, only that the system could not open it
// now: out of descriptors (the process's or the system's), out of memory, an input/output
// error. Everything else (nothing there, a link in the way, no permission) is the entry's own.
bool TheSystemFailed(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EIO;
}

// For a folder's descriptor, whose path the walk knows: the reason and the code alone.
[[noreturn]] void ThrowSystemFailure(int error) {
    throw OperationFailure(SystemReason(error), error);
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
    throw OperationFailure(CannotOpenFileMessage(path, error), error);
}

// A place as the *at calls take it: the folder's descriptor and the name in it, or the current
// folder and the whole path.
struct At {
    int folder;
    std::string name;
};

At Where(const Place& place) {
    if (!place.folder)
        return {AT_FDCWD, place.path};
    return {FolderAccess::Fd(*place.folder), std::string(place.NameInFolder())};
}

}  // namespace

std::string SystemReason(int error) {
    return shared::TrimmedReason(strerror(error));
}

Standing WhatStandsAt(const Place& place) {
    const At at = Where(place);
    struct stat st;
    if (fstatat(at.folder, at.name.c_str(), &st, 0) != 0)
        return Standing::Nothing;
    return S_ISDIR(st.st_mode) ? Standing::Folder : Standing::File;
}

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using OpenDir = std::unique_ptr<DIR, DirCloser>;

}  // namespace

template <>
FolderSnapshot FolderSnapshot::Read(DIR* dir) {
    FolderSnapshot snapshot;
    if (!dir)
        return snapshot;
    int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        uint8_t flags = name.front() == '.' ? kHiddenFlag : 0;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_DIR)
            flags |= kFolderFlag;
        if (type == DT_LNK) {
            flags |= kSymlinkFlag;
            struct stat target;
            if (fstatat(dirFd, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode))
                flags |= kFolderFlag;
        }
        // 4 GiB of names is more than any folder holds.
        if (!snapshot.Store(name, flags))
            break;
    }
    snapshot.SortByName();
    return snapshot;
}

namespace {

Folder::Identity IdentityOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

}  // namespace

std::optional<Folder> FolderAccess::Hold(int fd) {
    if (fd < 0) {
        if (TheSystemFailed(errno))
            ThrowSystemFailure(errno);
        return std::nullopt;
    }
    FdCloser closer(fd);
    struct stat st;
    if (fstat(fd, &st) != 0)
        return std::nullopt;
    return Folder(closer.release(), IdentityOf(st));
}

std::optional<Folder> Folder::Open(const std::string& path) {
    const int fd = open(path.empty() ? "." : path.c_str(), kFolderFlags);
    if (fd < 0 && TheSystemFailed(errno))
        ThrowCannotOpen(path, errno);
    return FolderAccess::Hold(fd);
}

std::optional<Folder> Folder::OpenSubFolder(std::string_view name) const {
    if (name.find('/') != std::string_view::npos)
        return std::nullopt;
    // O_NOFOLLOW: a link that took the sub-folder's place since the listing is refused.
    return FolderAccess::Hold(
        openat(static_cast<int>(handle_), std::string(name).c_str(), kFolderFlags | O_NOFOLLOW));
}

FolderSnapshot Folder::List() const {
    // The listing gets a descriptor of its own: closedir closes it, and this one stays.
    int fd = dup(static_cast<int>(handle_));
    if (fd < 0) {
        if (TheSystemFailed(errno))
            ThrowSystemFailure(errno);
        return {};
    }
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        close(fd);
        if (TheSystemFailed(error))
            ThrowSystemFailure(error);
        return {};
    }
    rewinddir(dir);
    return FolderSnapshot::Read(OpenDir(dir).get());
}

void Folder::Park() {
    Close();
}

bool Folder::ReturnFrom(const Folder& child) {
    int fd = openat(static_cast<int>(child.handle_), "..", kFolderFlags);
    if (fd < 0) {
        if (TheSystemFailed(errno))
            ThrowSystemFailure(errno);
        return false;
    }
    FdCloser closer(fd);
    struct stat st;
    if (fstat(fd, &st) != 0 || IdentityOf(st) != identity_)
        return false;
    Close();
    handle_ = closer.release();
    return true;
}

bool Folder::ReturnFrom(const Folder& above, const std::vector<std::string_view>& names) {
    std::optional<Folder> current;
    for (std::string_view name : names) {
        std::optional<Folder> next = (current ? *current : above).OpenSubFolder(name);
        if (!next)
            return false;
        current = std::move(next);
    }
    if (!current || current->identity_ != identity_)
        return false;
    Close();
    handle_ = std::exchange(current->handle_, kNoHandle);
    return true;
}

void Folder::Close() {
    if (handle_ != kNoHandle)
        close(static_cast<int>(std::exchange(handle_, kNoHandle)));
}

namespace {

OpenedFile OpenFailed(OpenFailure::Kind kind, int error) {
    return {std::nullopt, {kind, error}};
}

// What stands at `at`, whose open failed with `error`. errno alone does not tell: EACCES comes
// for a file we may not read, for a folder we may not list and for a folder on the way we may
// not search, and only the last is nothing to us.
// ELOOP: a link to itself, or to a link that leads on and on.
OpenFailure::Kind KindOfUnopened(const Place& place, const At& at, int error) {
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        return OpenFailure::Kind::Missing;
    struct stat st;
    if (fstatat(at.folder, at.name.c_str(), &st, 0) != 0) {
        if (TheSystemFailed(errno))
            ThrowCannotOpen(place.path, errno);
        return OpenFailure::Kind::Missing;
    }
    if (S_ISDIR(st.st_mode))
        return OpenFailure::Kind::Folder;
    // A socket, or a device with nothing behind it.
    if (error == ENXIO)
        return OpenFailure::Kind::NotARegularFile;
    return OpenFailure::Kind::Unreadable;
}

}  // namespace

OpenedFile InputFile::Open(const Place& place) {
    const At at = Where(place);
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; fstat then refuses it.
    int fd = openat(at.folder, at.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (TheSystemFailed(error))
            ThrowCannotOpen(place.path, error);
        return OpenFailed(KindOfUnopened(place, at, error), error);
    }
    FdCloser closer(fd);
    struct stat st;
    if (fstat(fd, &st) != 0)
        return OpenFailed(OpenFailure::Kind::Unreadable, errno);
    if (S_ISDIR(st.st_mode))
        return OpenFailed(OpenFailure::Kind::Folder, EISDIR);
    if (!S_ISREG(st.st_mode))
        return OpenFailed(OpenFailure::Kind::NotARegularFile, ENXIO);
    return {InputFile(closer.release(), static_cast<uint64_t>(st.st_size)), {}};
}

namespace {

FileStamp StampFrom(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

}  // namespace

std::optional<FileStamp> StampOf(const Place& place) {
    const At at = Where(place);
    struct stat st;
    if (fstatat(at.folder, at.name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return StampFrom(st);
}

void StartReadingIn(const Place& place) {
    // A descriptor whole, a TGA's header and first pixels, most JPEGs' headers: the reading
    // itself has the system read on ahead as it goes.
    constexpr off_t kBytesToStart = 64 * 1024;
    const At at = Where(place);
    struct stat st;
    // Looked at first, so that a FIFO is never opened: that would wake a writer waiting for
    // a reader. O_NOFOLLOW and O_NONBLOCK keep whatever took the file's place since from
    // being followed or waited on.
    if (fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return;
    const int fd = openat(at.folder, at.name.c_str(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    FdCloser closer(fd);
    // A hint: whatever the answer, the reads to come are the same.
    posix_fadvise(fd, 0, kBytesToStart, POSIX_FADV_WILLNEED);
}

void InputFile::Close() {
    if (handle_ != kNoHandle)
        close(static_cast<int>(std::exchange(handle_, kNoHandle)));
}

size_t InputFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
    auto* out = static_cast<char*>(buffer);
    size_t total = 0;
    while (total < size) {
        ssize_t got = pread(static_cast<int>(handle_), out + total, size - total,
                            static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            throw OperationFailure(SystemReason(error), error);
        }
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return total;
}

void ReplaceFile(const Place& place, std::string_view contents, AtLink atLink) {
    const std::string& path = place.path;
    const At at = Where(place);
    int folder = at.folder;
    std::string target = at.name;
    struct stat st;
    bool exists = fstatat(folder, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // A link to be replaced counts as no file at all: its target's mode is neither checked
        // nor kept, and renameat() below puts the new file in the link's place.
        exists = false;
        if (atLink == AtLink::WriteThrough && !place.folder) {
            std::unique_ptr<char, FreeDeleter> resolved(realpath(path.c_str(), nullptr));
            if (resolved)
                target = resolved.get();
            exists = stat(target.c_str(), &st) == 0;
        }
    }
    mode_t keepMode = 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            throw OperationFailure(CannotCreateFileMessage(path, EISDIR), EISDIR);
        // A read-only file stays read-only even for root, as it does on Windows.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            (!RunningAsRoot() && faccessat(folder, target.c_str(), W_OK, 0) != 0))
            throw OperationFailure(CannotCreateFileMessage(path, EACCES), EACCES);
        keepMode = st.st_mode & 07777;
        if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == contents.size() &&
            OverwriteInPlace(folder, target, st, contents))
            return;
    }

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The process number is asked once: a forked child that keeps its parent's only
        // collides, and retries.
        static const uint64_t pid = static_cast<uint64_t>(getpid());
        temporary = shared::TemporaryNameBeside(target, pid ^ static_cast<uint64_t>(time(nullptr)));
        fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        throw OperationFailure(CannotCreateFileMessage(path, error), error);
    }

    bool written = WriteAll(fd, contents);
    if (written && exists)
        fchmod(fd, keepMode);
    if (close(fd) != 0)
        written = false;
    if (!written) {
        unlinkat(folder, temporary.c_str(), 0);
        throw OperationFailure(kStreamWriteError);
    }
    if (renameat(folder, temporary.c_str(), folder, target.c_str()) != 0) {
        int error = errno;
        unlinkat(folder, temporary.c_str(), 0);
        throw OperationFailure(CannotCreateFileMessage(path, error), error);
    }
}

}  // namespace pixanote::fs
