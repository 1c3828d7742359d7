#include "scan/walk.h"

#include <utility>

#include "platform/path_rules.h"

namespace pixanote {

Walk::Walk(fs::Folder top, const std::string& folderString, const ConversionOptions& options)
    : options_(options), chain_(std::move(top)) {
    levels_.push_back({folderString, chain_.Deepest().List()});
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
    if (takeBackPending_) {
        takeBackPending_ = false;
        TakeBackAbove(listed_.back().folder);
    }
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
        if (!chain_.Enter(name))
            continue;  // gone, or no longer a folder: nothing to list
        std::string folderString = level.folderString + std::string(name) + path::kSeparator;
        levels_.push_back({std::move(folderString), chain_.Deepest().List()});
    }
    return false;
}

void Walk::DoneWithOldest() {
    if (takeBackPending_ && listed_.size() == 1) {
        takeBackPending_ = false;
        TakeBackAbove(listed_.front().folder);
    }
    listed_.pop_front();
}

// A folder that cannot be taken back is left with the rest of its entries, as one that cannot
// be listed is; the walk goes on with the folder above it.
void Walk::TakeBackAbove(const fs::Folder& done) {
    levels_.resize(chain_.TakeBack(done));
}

}  // namespace pixanote
