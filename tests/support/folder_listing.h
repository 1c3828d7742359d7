#pragma once

#include <string>
#include <vector>

namespace pixanote::fixtures {

struct FolderEntry {
    std::string name;
    bool isFolder = false;
    bool isHidden = false;
    bool isSymlink = false;
};

// What the scan sees of `folder` (fs::FolderSnapshot::Take), copied out: empty when the folder
// cannot be listed.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// The names in a folder, in listing order: shows what a failed write left behind.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace pixanote::fixtures
