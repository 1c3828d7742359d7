#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/conversion_options.h"
#include "formats/image_kind.h"
#include "platform/file_system.h"

namespace pixanote {

// A folder whose sub-folders are all walked: its own entries are next to be described, from
// the listing the walk took when it entered it, through the folder, held open until then.
struct FolderToDescribe {
    fs::Folder folder;
    std::string folderString;  // as the log shows it, ending in a separator
    fs::FolderSnapshot entries;
};

// The next step of a walk, in its order: an image to describe, or the end of a folder's images.
struct WalkItem {
    FolderToDescribe* folder;       // does not move in memory until the folder is done with
    std::string_view name;          // the image's name in it; empty for the folder's end
    std::optional<ImageKind> kind;  // none for the folder's end
};

// The walk of a tree, as a source of images to describe, in order. Sub-folders come first,
// depth first in listing order, then the folder's own images of the enabled kinds, then the
// folder's end, once all its images are described (DoneWithOldest). A folder is listed when
// the walk enters it, and that one listing serves both passes: the sub-folder pass writes only
// inside the sub-folders, so listing the folder again for its files would find the same
// entries. The walk goes on to the next folder only when asked to, so a caller decides how many
// folders it holds listed ahead (each held open until it is done with).
class Walk {
public:
    Walk(fs::Folder top, const std::string& folderString, const ConversionOptions& options);

    // The next item, from the newest folder listed; when that folder is wholly given out and
    // `mayListNext`, from the next folder, which the walk then enters and lists. Nothing when
    // it may not go on, or at the walk's end.
    std::optional<WalkItem> NextItem(bool mayListNext);
    // The oldest folder listed, whose end was given out, is described: it is closed, once the
    // walk has taken the folder above it back through it, if it has not gone on yet.
    void DoneWithOldest();
    // The folders listed and not yet done with.
    size_t FoldersListed() const { return listed_.size(); }

private:
    // One folder the walk is in, with its listing and where its sub-folder pass goes on.
    struct Level {
        std::string folderString;  // as the log shows it, ending in a separator
        fs::FolderSnapshot entries;
        size_t nextEntry = 0;  // where the sub-folder pass goes on
    };

    // Walks on to the next folder to describe, and adds it to those listed: false at the
    // walk's end.
    bool ListNext();
    // The next sub-folder of the level to enter, from level.nextEntry on, or entries.size().
    size_t NextSubFolder(const Level& level) const;
    // Takes the folder above the newest folder listed back through it, when that is still to
    // do: as the walk goes on, or as that folder is done with, whichever comes first.
    void TakeBackAboveNewest();

    const ConversionOptions& options_;
    // The folders from the top down to the one being walked, with a loop instead of a call for
    // each level, so a deep tree costs heap, not stack.
    fs::FolderChain chain_;
    std::vector<Level> levels_;
    // Folders listed and not yet done with, oldest first; their images are given out from the
    // newest, from nextImage_ on, until its end is given out.
    std::deque<FolderToDescribe> listed_;
    size_t nextImage_ = 0;
    bool newestGivenOut_ = true;
    bool takeBackPending_ = false;  // the folder above listed_.back() is still to be taken back
};

}  // namespace pixanote
