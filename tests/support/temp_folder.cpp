#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/path_rules.h"

namespace pixanote::fixtures {

namespace {

// Fixture paths are UTF-8, as the program's own are; on Windows the standard library must be
// given them wide, or it would read them in the ANSI code page.
std::filesystem::path FsPath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(wide::WidePath(path));
#else
    return std::filesystem::path(path);
#endif
}

}  // namespace

#ifdef _WIN32
TempFolder::TempFolder() {
    static std::atomic<unsigned> counter{0};
    wchar_t base[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("GetTempPathW failed");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring folder = std::wstring(base, length) + L"pixanote-test-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++);
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            path_ = wide::Utf8FromWide(folder);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Take the read-only attribute off everything first, so read-only fixtures go too. The
    // walk goes through a literal "\\?\" root (GetTempPathW gave a full path), so names that end
    // in a dot or a blank reach their own entries and are removed too.
    const std::filesystem::path root(L"\\\\?\\" + wide::WideFromUtf8(path_));
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(root, ignored);
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(FsPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFolder(const std::string& path) {
    if (!CreateDirectoryW(FsPath(path).c_str(), nullptr))
        throw std::runtime_error("cannot make folder " + path);
}

int OpenDescriptorCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<int>(count);
}
#else
TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pixanote-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Give every folder back its write permission first, so read-only fixtures go too.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            chmod(it->path().c_str(), 0755);
    }
    chmod(path_.c_str(), 0755);
    std::filesystem::remove_all(path_, ignored);
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make folder " + path);
}

void MakeSocket(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("cannot make a socket for " + path);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (!bound)
        throw std::runtime_error("cannot bind a socket to " + path);
}

int OpenDescriptorCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
        count -= 3;  // ".", ".." and the listing's own descriptor
    }
    return count;
}
#endif

std::string Native(std::string_view relative) {
    return path::WithNativeSeparators(std::string(relative));
}

std::string Joined(const std::string& folder, std::string_view name) {
    return folder + path::kSeparator + std::string(name);
}

std::string TempFolder::folderString() const {
    return path_ + path::kSeparator;
}

// Fixtures name sub-paths with "/", which become the platform's separators.
std::string TempFolder::operator/(std::string_view relative) const {
    return Joined(path_, Native(relative));
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace pixanote::fixtures
