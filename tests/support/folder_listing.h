#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pixanote::fixtures {

// The names in a folder, in listing order (fs::FolderSnapshot::Take): shows what a failed write
// left behind. Empty when the folder cannot be listed.
std::vector<std::string> NamesIn(const std::string& folder);

// Every entry of the folder, name and bytes, in listing order: shows that nothing else was
// touched.
std::vector<std::pair<std::string, std::string>> FilesIn(const std::string& folder);

}  // namespace pixanote::fixtures
