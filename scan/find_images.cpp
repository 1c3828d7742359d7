#include "scan/find_images.h"

#include <memory>
#include <optional>
#include <vector>

#include "core/ascii_case.h"
#include "descriptor/jpeg_check.h"
#include "descriptor/make_pixanote.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "scan/read_ahead.h"

namespace pixanote {

namespace {

// What an entry is handed to the descriptor writer as, judged by its name alone: a folder
// called x.bmp is described like a file.
enum class ImageKind { None, Jpg, Bmp, Tga };

ImageKind KindToDescribe(const ConversionOptions& options, std::string_view name) {
    const std::string extension = ascii::Lowered(path::ExtensionOf(name));
    if (options.DoJPGs && extension == ".jpg")
        return ImageKind::Jpg;
    if (options.DoBMPs && extension == ".bmp")
        return ImageKind::Bmp;
    if (options.DoTGAs && extension == ".tga")
        return ImageKind::Tga;
    return ImageKind::None;
}

// Hands one folder entry of the given kind to the descriptor writer, reading it at its turn.
void Describe(AppState& state, UserInterface& ui, ImageKind kind, const fs::Place& image,
              DescriptorOutlet& outlet) {
    switch (kind) {
        case ImageKind::Jpg:
            // TestJPG logs the path itself, and only when it accepts the file.
            if (TestJPG(ui, image))
                MakePixanote(state, ui, image, false, outlet);
            return;
        case ImageKind::Bmp:
            ui.AppendLog(image.path);
            MakePixanote(state, ui, image, false, outlet);
            return;
        case ImageKind::Tga:
            // The TGA inspection logs the path before it opens the file.
            MakePixanote(state, ui, image, true, outlet);
            return;
        case ImageKind::None:
            return;
    }
}

// The same for a JPG or a TGA read ahead. The reading counts only when the file still has the
// stamp it had when it was read (taken after the TGA's path is logged, when a one-thread scan
// would open it); otherwise the file changed in between (removed, replaced, grown, rewritten)
// and is read now, as a one-thread scan reads it.
void DescribeRead(AppState& state, UserInterface& ui, ImageKind kind, const fs::Place& image,
                  ReadAheadResult& read, DescriptorOutlet& outlet) {
    auto unchanged = [&] { return !read.unstamped && fs::StampOf(image) == read.stamp; };
    if (kind == ImageKind::Tga) {
        const bool tellAllZeroAlpha = outlet.WantsAlphaAllZero();
        const TgaReader reading = [&] {
            if (unchanged())
                return std::move(read.tga);
            return ReadTga(image, tellAllZeroAlpha);
        };
        MakePixanote(state, ui, image, reading, outlet);
        return;
    }
    bool accepted = false;
    if (!unchanged()) {
        accepted = JpegFileAccepted(image);
    } else {
        if (read.failure)
            std::rethrow_exception(read.failure);
        accepted = read.jpegAccepted;
    }
    if (!accepted)
        return;
    ui.AppendLog(image.path);
    MakePixanote(state, ui, image, false, outlet);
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

// The entries of one folder, each handed to the descriptor writer in listing order. With a
// pool, the JPGs and TGAs among the next entries are read ahead while earlier ones are
// described; every reading queued is taken before this returns, unless a failure ends the scan.
void DescribeEntries(AppState& state, UserInterface& ui, const Level& level, ReadAhead* ahead,
                     DescriptorOutlet& outlet) {
    const ConversionOptions& options = state.conversionOptions;
    const size_t count = level.entries.size();
    if (!ahead) {
        for (size_t i = 0; i < count; ++i) {
            const std::string_view name = level.entries[i].name;
            const ImageKind kind = KindToDescribe(options, name);
            if (kind == ImageKind::None)
                continue;
            const std::string imagePath = level.folderString + std::string(name);
            Describe(state, ui, kind, fs::Place(imagePath, level.folder, name), outlet);
        }
        return;
    }
    // Each entry is judged once, when the window reaches it, which is never after its turn.
    std::vector<ImageKind> kinds(count, ImageKind::None);
    size_t judged = 0;
    for (size_t i = 0; i < count; ++i) {
        for (; judged < count && ahead->Room() > 0; ++judged) {
            const std::string_view name = level.entries[judged].name;
            kinds[judged] = KindToDescribe(options, name);
            if (kinds[judged] == ImageKind::Jpg || kinds[judged] == ImageKind::Tga)
                ahead->Queue(
                    kinds[judged] == ImageKind::Jpg ? ImageReading::Jpg : ImageReading::Tga,
                    level.folderString + std::string(name), level.folder, name);
        }
        const ImageKind kind = kinds[i];
        if (kind == ImageKind::None)
            continue;
        const std::string_view name = level.entries[i].name;
        if (kind == ImageKind::Bmp) {
            const std::string imagePath = level.folderString + std::string(name);
            Describe(state, ui, kind, fs::Place(imagePath, level.folder, name), outlet);
            continue;
        }
        ReadAheadResult read = ahead->Take();
        DescribeRead(state, ui, kind, fs::Place(read.path, level.folder, name), read, outlet);
    }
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
    // The readers, when there are more than one: declared after the walk, so that a failure
    // that ends the scan stops and joins them before any folder they read in is closed.
    std::unique_ptr<ReadAhead> ahead;
    if (const unsigned jobs = ReadingJobsFor(state.readingJobs); jobs > 1)
        ahead = std::make_unique<ReadAhead>(jobs, outlet.WantsAlphaAllZero());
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

        DescribeEntries(state, ui, level, ahead.get(), outlet);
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
