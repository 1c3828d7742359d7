#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace pixanote::fixtures {

// An asset pack unpacked beside other files, as an archive made elsewhere may leave it: the
// empty folder `pack`, where the program is pointed, and beside it `outside`, which holds
// "file" ("keep me"), "readonly" ("keep me too", mode 0444) and the empty folder "folder".
// Links in the pack lead out with relative targets such as "../outside/file".
struct PackBesideOutside {
    PackBesideOutside();

    // A symbolic link "pack/<name>" that stores `target` as it is.
    void Link(const std::string& name, const std::string& target) const;

    TempFolder dir;
    std::string pack = dir / "pack";
    std::string outside = dir / "outside";
};

// Everything a folder holds, a line an entry, sorted: "<name>: link to <target>", "<name>:
// folder", "<name>: file <bytes>" or "<name>: read-only file <bytes>". Two equal results mean
// nothing in the folder changed; sub-folders are not looked into.
std::vector<std::string> FolderState(const std::string& folder);

}  // namespace pixanote::fixtures
