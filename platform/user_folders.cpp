/*
 * Creates nested folders by recursing into the parent before making the folder itself.
 */
#include "platform/user_folders.h"

#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace pixanote::fs {

int MakeFolders(const std::string& folder) {
    if (folder.empty() || IsExistingFolder(folder))
        return 0;
    const std::string parent = path::WithoutTrailingSeparators(path::FolderPart(folder));
    // The root "/" yields itself as parent, so the comparison stops endless recursion.
    if (!parent.empty() && parent != folder)
        if (int error = MakeFolders(parent))
            return error;
    return MakeFolder(folder);
}

}  // namespace pixanote::fs
