#pragma once

#include <map>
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

// `text` with each occurrence of `root` written "<root>", so that what names a temporary folder
// compares equal across runs.
std::string Rooted(std::string text, const std::string& root);

// Adds every entry below `folder` to `files`, by its path Rooted at `root`: a folder (not a link
// to one) as "(folder)", followed by its own entries; anything else as the bytes read through it.
void Collect(const std::string& folder, const std::string& root,
             std::map<std::string, std::string>& files);

}  // namespace pixanote::fixtures
