#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace pixanote::fixtures {

// A snapshot of the folder at `folder` as a walk lists it (links on the way followed): empty when
// it cannot be opened or listed.
fs::FolderSnapshot SnapshotOf(const std::string& folder);

// The names in a folder, in listing order (SnapshotOf): shows what a failed write
// left behind. Empty when the folder cannot be listed.
std::vector<std::string> NamesIn(const std::string& folder);

// Every entry of the folder, name and bytes, in listing order: shows that nothing else was
// touched.
std::vector<std::pair<std::string, std::string>> FilesIn(const std::string& folder);

}  // namespace pixanote::fixtures
