#include "tests/support/folder_listing.h"

#include <optional>

#include "platform/file_system.h"
#include "tests/support/temp_folder.h"

namespace pixanote::fixtures {

fs::FolderSnapshot SnapshotOf(const std::string& folder) {
    const std::optional<fs::Folder> opened = fs::Folder::Open(folder);
    return opened ? opened->List() : fs::FolderSnapshot{};
}

std::vector<std::string> NamesIn(const std::string& folder) {
    const fs::FolderSnapshot snapshot = SnapshotOf(folder);
    std::vector<std::string> names;
    names.reserve(snapshot.size());
    for (size_t i = 0; i < snapshot.size(); ++i)
        names.emplace_back(snapshot[i].name);
    return names;
}

std::vector<std::pair<std::string, std::string>> FilesIn(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : NamesIn(folder))
        files.emplace_back(name, ReadBytes(Joined(folder, name)));
    return files;
}

}  // namespace pixanote::fixtures
