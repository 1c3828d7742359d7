#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/file_system_shared.h"
#include "platform/path_rules.h"

namespace pixanote::fs {

static_assert(kNotARegularFile == ENXIO);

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
// write error" if the write fails anyway.
bool OverwriteInPlace(const std::string& target, const struct stat& expected,
                      std::string_view contents) {
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 ||
        (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < contents.size()))
        return false;
    // O_NONBLOCK and O_NOFOLLOW: whatever took the file's place since it was measured (a FIFO,
    // a link) is refused here or by the check below, never waited on or followed.
    int fd = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    FdCloser closer(fd);
    struct stat now;
    if (fstat(fd, &now) != 0 || now.st_dev != expected.st_dev || now.st_ino != expected.st_ino ||
        !S_ISREG(now.st_mode) || now.st_size != expected.st_size)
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

std::string SystemReason(int error) {
    return shared::TrimmedReason(strerror(error));
}

bool IsExistingFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsExistingFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FolderSnapshot FolderSnapshot::Take(const std::string& folder) {
    FolderSnapshot snapshot;
    struct DirCloser {
        void operator()(DIR* dir) const { closedir(dir); }
    };
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return snapshot;
    int dirFd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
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

std::optional<InputFile> InputFile::Open(const std::string& path, int* error) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; fstat then refuses it.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    FdCloser closer(fd);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile;
        return std::nullopt;
    }
    return InputFile(closer.release(), static_cast<uint64_t>(st.st_size));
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

void ReplaceFile(const std::string& path, std::string_view contents, AtLink atLink) {
    std::string target = path;
    struct stat st;
    bool exists = lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // A link to be replaced counts as no file at all: its target's mode is neither checked
        // nor kept, and rename() below puts the new file in the link's place.
        exists = false;
        if (atLink == AtLink::WriteThrough) {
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
            (!RunningAsRoot() && access(target.c_str(), W_OK) != 0))
            throw OperationFailure(CannotCreateFileMessage(path, EACCES), EACCES);
        keepMode = st.st_mode & 07777;
        if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == contents.size() &&
            OverwriteInPlace(target, st, contents))
            return;
    }

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The process number is asked once: a forked child that keeps its parent's only
        // collides, and retries.
        static const uint64_t pid = static_cast<uint64_t>(getpid());
        temporary = shared::TemporaryNameBeside(target, pid ^ static_cast<uint64_t>(time(nullptr)));
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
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
        unlink(temporary.c_str());
        throw OperationFailure(kStreamWriteError);
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        throw OperationFailure(CannotCreateFileMessage(path, error), error);
    }
}

std::string ExecutablePath() {
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

void IgnoreFileSizeSignal() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace pixanote::fs
