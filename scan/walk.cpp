#include "scan/walk.h"

#include <utility>

#include "core/operation_failure.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

// Runs `step` on the folder the log shows as `folderString`. The system may fail to open it or
// list it for reasons of its own (no descriptor left, no memory, an input/output error): that
// is no folder gone, and ends the scan as "Cannot open file \"<folder>\". <reason>".
template <typename Step>
auto OnFolder(const std::string& folderString, Step step) {
    try {
        return step();
    } catch (const OperationFailure& failure) {
        std::string folder = folderString;
        if (folder.size() > 1 && folder.back() == path::kSeparator)
            folder.pop_back();
        throw OperationFailure(fs::CannotOpenFileMessage(folder, failure.systemError()),
                               failure.systemError());
    }
}

}  // namespace

Walk::Walk(fs::Folder top, const std::string& folderString, const ConversionOptions& options)
    : options_(options), chain_(std::move(top)) {
    levels_.push_back(
        {folderString, OnFolder(folderString, [&] { return chain_.Deepest().List(); })});
}

std::optional<WalkItem> Walk::NextItem(bool mayListNext) {
    for (;;) {
        if (!newestGivenOut_) {
            FolderToDescribe& newest = listed_.back();
            while (nextImage_ < newest.entries.size()) {
                const std::string_view name = newest.entries[nextImage_++].name;
                if (const std::optional<ImageKind> kind = EnabledImageKindOfName(options_, name))
                    return WalkItem{&newest, name, kind};
            }
            newestGivenOut_ = true;
            return WalkItem{&newest, {}, std::nullopt};
        }
        if (!mayListNext || !ListNext())
            return std::nullopt;
        nextImage_ = 0;
        newestGivenOut_ = false;
    }
}

size_t Walk::NextSubFolder(const Level& level) const {
    if (!options_.ScanSubFolders)
        return level.entries.size();
    for (size_t i = level.nextEntry; i < level.entries.size(); ++i) {
        const fs::FolderSnapshot::Entry entry = level.entries[i];
        // A link to a folder is not entered: one leading back up would never end.
        if (entry.isFolder && !entry.isHidden && !entry.isSymlink)
            return i;
    }
    return level.entries.size();
}

bool Walk::ListNext() {
    TakeBackAboveNewest();
    while (!levels_.empty()) {
        Level& level = levels_.back();
        const size_t sub = NextSubFolder(level);
        if (sub == level.entries.size()) {
            listed_.push_back(
                {chain_.Leave(), std::move(level.folderString), std::move(level.entries)});
            levels_.pop_back();
            // Taking the folder above back waits for the walk to go on: with one folder listed
            // at a time, that comes once this folder is described, as it always has.
            takeBackPending_ = !levels_.empty();
            return true;
        }
        level.nextEntry = sub + 1;
        const std::string_view name = level.entries[sub].name;
        std::string folderString = level.folderString + std::string(name) + path::kSeparator;
        if (!OnFolder(folderString, [&] { return chain_.Enter(name); }))
            continue;  // gone, or no longer a folder: nothing to list
        fs::FolderSnapshot entries =
            OnFolder(folderString, [&] { return chain_.Deepest().List(); });
        levels_.push_back({std::move(folderString), std::move(entries)});
    }
    return false;
}

void Walk::DoneWithOldest() {
    // The oldest is the newest too when the walk has not gone on: it is closed below.
    if (listed_.size() == 1)
        TakeBackAboveNewest();
    listed_.pop_front();
}

// A folder that cannot be taken back is left with the rest of its entries, as one that cannot
// be listed is; the walk goes on with the folder above it.
void Walk::TakeBackAboveNewest() {
    if (!takeBackPending_)
        return;
    takeBackPending_ = false;
    const fs::Folder& newest = listed_.back().folder;
    levels_.resize(OnFolder(levels_.back().folderString, [&] { return chain_.TakeBack(newest); }));
}

}  // namespace pixanote
