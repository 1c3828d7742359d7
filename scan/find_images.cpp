#include "scan/find_images.h"

#include <deque>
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

// One folder of the walk: held open while the walk is in it, parked while the walk is below it.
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

// A folder whose sub-folders are all walked: its own entries are next to be described, from
// the listing the walk took when it entered it, through the folder held open until then.
struct FolderToDescribe {
    fs::Folder folder;
    std::string folderString;  // as the log shows it, ending in a separator
    fs::FolderSnapshot entries;
    std::vector<ImageKind> kinds;  // each entry's, once judged (read ahead)
};

// The walk, as a source of folders to describe in order. Sub-folders come first, depth first in
// listing order, then the folder's own entries: a folder is ready once the walk is done below
// it. With one job the walk goes on only once the folder before is described; with readers, it
// may run a few folders ahead, each held open until it is described.
class Walk {
public:
    Walk(fs::Folder top, const std::string& folderString, bool subFolders)
        : subFolders_(subFolders) {
        fs::FolderSnapshot entries = top.List();
        levels_.push_back({std::move(top), folderString, {}, std::move(entries)});
    }

    // The folders ready and not yet described, oldest first. They do not move in memory until
    // each is done: readers may hold them meanwhile.
    size_t ReadyCount() const { return ready_.size(); }
    FolderToDescribe& Ready(size_t index) { return ready_[index]; }

    // Walks on to the next folder to describe, and adds it to those ready: false at the walk's
    // end.
    bool Next() {
        if (returnPending_) {
            returnPending_ = false;
            ReturnBelow(ready_.back().folder);
        }
        while (!levels_.empty()) {
            Level& level = levels_.back();
            const size_t sub = subFolders_ ? NextSubFolder(level) : level.entries.size();
            if (sub == level.entries.size()) {
                ready_.push_back({std::move(level.folder),
                                  std::move(level.folderString),
                                  std::move(level.entries),
                                  {}});
                levels_.pop_back();
                // Taking the folder above back waits for the walk to go on: with one job, that
                // comes once this folder is described, as it always has.
                returnPending_ = !levels_.empty();
                return true;
            }
            level.nextEntry = sub + 1;
            const std::string_view name = level.entries[sub].name;
            std::optional<fs::Folder> below = level.folder.OpenSubFolder(name);
            if (!below)
                continue;  // gone, or no longer a folder: nothing to list
            fs::FolderSnapshot entries = below->List();
            std::string folderString = level.folderString + std::string(name) + path::kSeparator;
            if (levels_.size() > 1)  // the top stays held: the way back when ".." fails
                level.folder.Park();
            levels_.push_back(
                {std::move(*below), std::move(folderString), name, std::move(entries)});
        }
        return false;
    }

    // The oldest ready folder is described: it is closed, once the walk has taken the folder
    // above it back through it if it has not gone on yet.
    void DoneWithOldest() {
        if (returnPending_ && ready_.size() == 1) {
            returnPending_ = false;
            ReturnBelow(ready_.front().folder);
        }
        ready_.pop_front();
    }

private:
    // A folder that cannot be taken back is left with the rest of its entries, as one that
    // cannot be listed is; the walk goes on with the folder above it.
    void ReturnBelow(const fs::Folder& done) {
        while (levels_.size() > 1 && !ReturnToLast(levels_, done))
            levels_.pop_back();
    }

    const bool subFolders_;
    // The folders from the top down to the one being walked, with a loop instead of a call for
    // each level, so a deep tree costs heap, not stack.
    std::vector<Level> levels_;
    std::deque<FolderToDescribe> ready_;
    bool returnPending_ = false;  // the folder above ready_.back() is still to be taken back
};

// The most folders the walk runs ahead of the one being described, for the readers to read in:
// each is held open meanwhile (a descriptor on Linux, a handle on Windows).
constexpr size_t kMostFoldersAhead = 16;

// Describes entry `index` of the folder, of the given kind, reading it at its turn.
void DescribeEntry(AppState& state, UserInterface& ui, const FolderToDescribe& folder, size_t index,
                   ImageKind kind, DescriptorOutlet& outlet) {
    const std::string_view name = folder.entries[index].name;
    const std::string imagePath = folder.folderString + std::string(name);
    Describe(state, ui, kind, fs::Place(imagePath, folder.folder, name), outlet);
}

// The entries of one folder, each handed to the descriptor writer in listing order, on the
// command's thread alone.
void DescribeEntries(AppState& state, UserInterface& ui, const FolderToDescribe& folder,
                     DescriptorOutlet& outlet) {
    const ConversionOptions& options = state.conversionOptions;
    for (size_t i = 0; i < folder.entries.size(); ++i) {
        const ImageKind kind = KindToDescribe(options, folder.entries[i].name);
        if (kind != ImageKind::None)
            DescribeEntry(state, ui, folder, i, kind, outlet);
    }
}

// Queues the readings of the JPGs and TGAs that come next in the walk, from the oldest ready
// folder on, as far as the window has room; walks ahead to the next folders when those ready are
// all queued. Each entry is judged once, when the window reaches it, which is never after its
// turn: an entry not yet judged has no reading queued before it still to be taken.
class Feeder {
public:
    Feeder(const ConversionOptions& options, Walk& walk, ReadAhead& ahead)
        : options_(options), walk_(walk), ahead_(ahead) {}

    void Feed() {
        while (ahead_.Room() > 0) {
            if (folder_ == walk_.ReadyCount() &&
                (walk_.ReadyCount() > kMostFoldersAhead || !walk_.Next()))
                return;
            FolderToDescribe& ready = walk_.Ready(folder_);
            if (entry_ == 0)
                ready.kinds.assign(ready.entries.size(), ImageKind::None);
            if (entry_ == ready.entries.size()) {
                ++folder_;
                entry_ = 0;
                continue;
            }
            const std::string_view name = ready.entries[entry_].name;
            const ImageKind kind = KindToDescribe(options_, name);
            ready.kinds[entry_++] = kind;
            if (kind == ImageKind::Jpg || kind == ImageKind::Tga)
                ahead_.Queue(kind == ImageKind::Jpg ? ImageReading::Jpg : ImageReading::Tga,
                             ready.folderString + std::string(name), ready.folder, name);
        }
    }

    // The oldest ready folder is described and goes.
    void DoneWithOldest() {
        if (folder_ > 0)
            --folder_;
        else
            entry_ = 0;
        walk_.DoneWithOldest();
    }

private:
    const ConversionOptions& options_;
    Walk& walk_;
    ReadAhead& ahead_;
    size_t folder_ = 0;  // the next entry to judge: in the ready folder of this index
    size_t entry_ = 0;
};

// The same with readers: the oldest ready folder's entries, with the JPGs and TGAs among the
// next entries of the walk (in this folder and in those after it) read ahead meanwhile.
void DescribeEntriesRead(AppState& state, UserInterface& ui, Feeder& feeder,
                         FolderToDescribe& folder, ReadAhead& ahead, DescriptorOutlet& outlet) {
    for (size_t i = 0; i < folder.entries.size(); ++i) {
        feeder.Feed();
        const ImageKind kind = folder.kinds[i];
        if (kind == ImageKind::None)
            continue;
        if (kind == ImageKind::Bmp) {
            DescribeEntry(state, ui, folder, i, kind, outlet);
            continue;
        }
        const std::string_view name = folder.entries[i].name;
        ReadAheadResult read = ahead.Take();
        // The slot just freed is filled before this image is described, not after.
        feeder.Feed();
        DescribeRead(state, ui, kind, fs::Place(read.path, folder.folder, name), read, outlet);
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

    // Each folder is entered through the open folder above it, never through a path again, and
    // its files are reached through it: a folder swapped for a link meanwhile leads nowhere. One
    // listing serves both passes: the sub-folder pass writes only inside the sub-folders, so
    // listing this folder again for its files would find the same entries.
    std::optional<fs::Folder> top = fs::Folder::Open(folder);
    if (!top)
        return ScanOutcome::Walked;  // a folder that cannot be listed yields nothing
    Walk walk(std::move(*top), folder, options.ScanSubFolders);
    const unsigned jobs = ReadingJobsFor(state.readingJobs);
    if (jobs == 1) {
        while (walk.Next()) {
            DescribeEntries(state, ui, walk.Ready(0), outlet);
            walk.DoneWithOldest();
        }
        return ScanOutcome::Walked;
    }
    // The readers: made after the walk, so that a failure that ends the scan stops and joins
    // them before any folder they read in is closed.
    ReadAhead ahead(jobs, outlet.WantsAlphaAllZero(), outlet.ReadsExistingDescriptors(options));
    Feeder feeder(options, walk, ahead);
    for (;;) {
        feeder.Feed();
        if (walk.ReadyCount() == 0 && !walk.Next())
            break;
        DescribeEntriesRead(state, ui, feeder, walk.Ready(0), ahead, outlet);
        feeder.DoneWithOldest();
    }
    return ScanOutcome::Walked;
}

}  // namespace pixanote
