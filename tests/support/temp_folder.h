#pragma once

#include <string>
#include <string_view>

namespace pixanote::fixtures {

// A fresh folder under the system's temporary folder, removed with all it holds (read-only
// parts included) when the object goes away. path() ends without a separator.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // The folder string a caller builds from it: the path and one separator.
    std::string folderString() const;
    // path() + the separator + relative, each "/" in relative made the platform's separator
    std::string operator/(std::string_view relative) const;

private:
    std::string path_;
};

// A relative path written with "/" in the platform's own separators.
std::string Native(std::string_view relative);
// folder + the platform's separator + name.
std::string Joined(const std::string& folder, std::string_view name);

// Small file helpers for fixtures. WriteBytes and MakeFolder throw std::runtime_error when they
// fail; ReadBytes gives empty bytes for a file it cannot read.
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);  // empty when missing
bool Exists(const std::string& path);            // anything at the path, links not followed
void MakeFolder(const std::string& path);
#ifndef _WIN32
// A Unix socket bound at path and closed again: an entry that is neither a file nor a folder,
// and that an open fails on (ENXIO).
void MakeSocket(const std::string& path);
#endif
// What the process has open now: file descriptors on Linux, handles of any kind on Windows.
// Compare two counts of the same process to see that nothing was left open.
int OpenDescriptorCount();

}  // namespace pixanote::fixtures
