/*
 * Lays out a small folder tree on disk and renders a folder as sorted text, so that two such texts
 * can be compared. The constructor fills the tree, Link adds symbolic links to it, and FolderState
 * describes each entry through lstat, so a link shows as a link and not as what it points to.
 */
#include "tests/support/pack_beside_outside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace pixanote::fixtures {

PackBesideOutside::PackBesideOutside() {
    MakeFolder(pack);
    MakeFolder(outside);
    WriteBytes(outside + "/file", "keep me");
    WriteBytes(outside + "/readonly", "keep me too");
    // Set only after the write, as mode 0444 would refuse it to an ordinary user.
    if (chmod((outside + "/readonly").c_str(), 0444) != 0)
        throw std::runtime_error("cannot make the fixture read-only");
    MakeFolder(outside + "/folder");
}

void PackBesideOutside::Link(const std::string& name, const std::string& target) const {
    if (symlink(target.c_str(), (pack + "/" + name).c_str()) != 0)
        throw std::runtime_error("cannot make fixture link " + name);
}

std::vector<std::string> FolderState(const std::string& folder) {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        std::string line = entry.path().filename().string() + ": ";
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            line += "gone";
        else if (S_ISLNK(st.st_mode))
            line += "link to " + std::filesystem::read_symlink(path).string();
        else if (S_ISDIR(st.st_mode))
            line += "folder";
        else if (S_ISREG(st.st_mode))
            line += ((st.st_mode & 0222) == 0 ? "read-only file " : "file ") + ReadBytes(path);
        else
            line += "something else";
        lines.push_back(line);
    }
    // directory_iterator promises no order, so unsorted lines could differ for equal folders.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace pixanote::fixtures
