#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace pixanote::fixtures {

// The folder both windows' Check Folder tests choose: a.bmp without its descriptor, b.bmp with
// the one Open Folder would write, so the check finds one descriptor missing and nothing else.
struct CheckFolderTree {
    CheckFolderTree() {
        WriteBytes(tree / "a.bmp", "BM");
        WriteBytes(tree / "b.bmp", "BM");
        WriteBytes(tree / "b.texture.txt", "Primary=b.bmp\r\nTile=st\r\n");
    }

    // The pane's lines after the check, in UTF-8: the folder, the finding and the summary (the
    // count of images checked stood meanwhile as the last line).
    std::vector<std::string> Log() const {
        return {tree.folderString(), "!! " + tree / "a.texture.txt: missing",
                "2 images checked: 1 descriptor missing, 0 differing, 0 refused, 0 warnings"};
    }

    TempFolder tree;
};

}  // namespace pixanote::fixtures
