#include "scan/find_images.h"

#include <optional>

#include "core/ascii_case.h"
#include "descriptor/jpeg_check.h"
#include "descriptor/make_pixanote.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

// Hands one folder entry to the descriptor writer when its extension names an enabled kind.
// Entries are judged by name alone, so a folder called x.bmp is described like a file.
void DescribeIfEnabled(AppState& state, UserInterface& ui, const fs::Place& image,
                       DescriptorOutlet& outlet) {
    const ConversionOptions& options = state.conversionOptions;
    std::string extension = ascii::Lowered(path::ExtensionOf(image.name));
    if (options.DoJPGs && extension == ".jpg") {
        // TestJPG logs the path itself, and only when it accepts the file.
        if (TestJPG(ui, image))
            MakePixanote(state, ui, image, false, outlet);
        return;
    }
    if (options.DoBMPs && extension == ".bmp") {
        ui.AppendLog(image.path);
        MakePixanote(state, ui, image, false, outlet);
        return;
    }
    if (options.DoTGAs && extension == ".tga") {
        // The TGA inspection logs the path before it opens the file.
        MakePixanote(state, ui, image, true, outlet);
    }
}

// One folder of the walk: held open while its own entries are handled, parked while the walk
// is below it.
struct Level {
    fs::Folder folder;
    std::string folderString;  // as the log shows it, ending in a separator
    std::string_view name;     // in the level above; empty at the top
    fs::FolderSnapshot entries;
    size_t nextEntry = 0;  // where the sub-folder pass goes on
};

// The next sub-folder to enter, from level.nextEntry on, or entries.size().
size_t NextSubFolder(const Level& level) {
    for (size_t i = level.nextEntry; i < level.entries.size(); ++i) {
        const fs::FolderSnapshot::Entry entry = level.entries[i];
        // A link to a folder is not entered: one leading back up would never end.
        if (entry.isFolder && !entry.isHidden && !entry.isSymlink)
            return i;
    }
    return level.entries.size();
}

// Takes the folder of the walk's last level (never the top, which stays held) back once the
// level below it is done: through that level's "..", else from the top, name by name. False when it
// cannot be reached any more (it was moved or replaced meanwhile).
bool ReturnToLast(std::vector<Level>& walk, const fs::Folder& below) {
    Level& level = walk.back();
    if (level.folder.ReturnFrom(below))
        return true;
    std::vector<std::string_view> names;
    for (size_t i = 1; i < walk.size(); ++i)
        names.push_back(walk[i].name);
    return level.folder.ReturnFrom(walk.front().folder, names);
}

}  // namespace

ScanOutcome FindImages(AppState& state, UserInterface& ui, const std::string& folder) {
    DescriptorWriter writer;
    return FindImages(state, ui, folder, writer);
}

ScanOutcome FindImages(AppState& state, UserInterface& ui, const std::string& folder,
                       DescriptorOutlet& outlet) {
    const ConversionOptions& options = state.conversionOptions;
    if (!options.DoJPGs && !options.DoBMPs && !options.DoTGAs) {
        ui.ShowMessage("DoJPGs, DoBMPs, and DoTGAs are not SET");
        return ScanOutcome::NoKindEnabled;
    }

    // The folders from the top down to the one being walked, with a loop instead of a call for
    // each level, so a deep tree costs heap, not stack. Each folder is entered through the open
    // folder above it, never through a path again, and its files are reached through it: a
    // folder swapped for a link meanwhile leads nowhere. Sub-folders come first, depth first in
    // listing order, then the folder's own entries. One listing serves both passes: the
    // sub-folder pass writes only inside the sub-folders, so listing this folder again for its
    // files would find the same entries.
    std::vector<Level> walk;
    std::optional<fs::Folder> top = fs::Folder::Open(folder);
    if (!top)
        return ScanOutcome::Walked;  // a folder that cannot be listed yields nothing
    fs::FolderSnapshot topEntries = top->List();
    walk.push_back({std::move(*top), folder, {}, std::move(topEntries)});
    while (!walk.empty()) {
        Level& level = walk.back();
        const size_t sub = options.ScanSubFolders ? NextSubFolder(level) : level.entries.size();
        if (sub < level.entries.size()) {
            level.nextEntry = sub + 1;
            const std::string_view name = level.entries[sub].name;
            std::optional<fs::Folder> below = level.folder.OpenSubFolder(name);
            if (!below)
                continue;  // gone, or no longer a folder: nothing to list
            fs::FolderSnapshot entries = below->List();
            std::string folderString = level.folderString + std::string(name) + path::kSeparator;
            if (walk.size() > 1)  // the top stays held: the way back when ".." fails
                level.folder.Park();
            walk.push_back({std::move(*below), std::move(folderString), name, std::move(entries)});
            continue;
        }

        for (size_t i = 0; i < level.entries.size(); ++i) {
            const std::string_view name = level.entries[i].name;
            const std::string imagePath = level.folderString + std::string(name);
            DescribeIfEnabled(state, ui, fs::Place(imagePath, level.folder, name), outlet);
        }
        fs::Folder done = std::move(level.folder);
        walk.pop_back();
        // A folder that cannot be taken back is left with the rest of its entries, as one that
        // cannot be listed is; the walk goes on with the folder above it.
        while (walk.size() > 1 && !ReturnToLast(walk, done))
            walk.pop_back();
    }
    return ScanOutcome::Walked;
}

}  // namespace pixanote
