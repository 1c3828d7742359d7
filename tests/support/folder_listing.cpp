#include "tests/support/folder_listing.h"

#include "platform/file_system.h"

namespace pixanote::fixtures {

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    const fs::FolderSnapshot snapshot = fs::FolderSnapshot::Take(folder);
    std::vector<FolderEntry> entries;
    entries.reserve(snapshot.size());
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const fs::FolderSnapshot::Entry entry = snapshot[i];
        entries.push_back(
            {std::string(entry.name), entry.isFolder, entry.isHidden, entry.isSymlink});
    }
    return entries;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListFolder(folder))
        names.push_back(entry.name);
    return names;
}

}  // namespace pixanote::fixtures
