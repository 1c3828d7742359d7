/*
 * Finds the folder for per-user settings and creates folders open to their owner alone.
 * UserConfigFolder settles the home folder, from HOME or else the account database, then
 * ConfigFolderFrom prefers XDG_CONFIG_HOME to it; an empty string means neither was an absolute
 * path.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "platform/user_folders.h"

namespace pixanote::fs {

namespace {

bool IsAbsoluteFolder(const char* folder) {
    return folder != nullptr && path::IsAbsolute(folder);
}

// The home folder of the account running us, for a process started without HOME.
std::string AccountHome() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no size to suggest; an entry too big for the buffer ends as
    // "".
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || !IsAbsoluteFolder(found->pw_dir))
        return "";
    return found->pw_dir;
}

}  // namespace

std::string ConfigFolderFrom(const char* xdgConfigHome, const char* home) {
    if (IsAbsoluteFolder(xdgConfigHome))
        return path::WithoutTrailingSeparators(xdgConfigHome);
    if (IsAbsoluteFolder(home)) {
        std::string folder = path::WithoutTrailingSeparators(home);
        // A home of "/" gives "/.config", not "//.config"; "/home/a" gives "/home/a/.config".
        if (folder.back() != '/')
            folder += '/';
        return folder + ".config";
    }
    return "";
}

std::string UserConfigFolder() {
    const char* variable = std::getenv("HOME");
    const std::string home = IsAbsoluteFolder(variable) ? variable : AccountHome();
    return ConfigFolderFrom(std::getenv("XDG_CONFIG_HOME"), home.empty() ? nullptr : home.c_str());
}

int MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0)
        return 0;
    int error = errno;
    if (error != EEXIST)
        return error;
    // mkdir reports EEXIST for a plain file too, which must not pass as success.
    return IsExistingFolder(path) ? 0 : ENOTDIR;
}

}  // namespace pixanote::fs
