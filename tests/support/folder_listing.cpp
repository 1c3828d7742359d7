/*
 * Lists folders through the program's own fs::Folder, so tests see entries in the order its code
 * does. SnapshotOf is the base: NamesIn takes the names from it, FilesIn adds the bytes, and
 * Collect walks the tree below a folder.
 */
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

std::string Rooted(std::string text, const std::string& root) {
    // The search resumes where the replacement starts, so root must not be empty or occur within
    // "<root>" itself.
    for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
        text.replace(at, root.size(), "<root>");
    return text;
}

void Collect(const std::string& folder, const std::string& root,
             std::map<std::string, std::string>& files) {
    const fs::FolderSnapshot entries = SnapshotOf(folder);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string path = Joined(folder, entries[i].name);
        // A link to a folder is not entered, so a link that leads back up the tree cannot make the
        // recursion endless.
        if (entries[i].isFolder && !entries[i].isSymlink) {
            files[Rooted(path, root)] = "(folder)";
            Collect(path, root, files);
        } else {
            files[Rooted(path, root)] = ReadBytes(path);
        }
    }
}

}  // namespace pixanote::fixtures
