#include "settings/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "settings/settings_session.h"

namespace pixanote {

namespace {

bool IsAbsoluteFolder(const char* folder) {
    return folder != nullptr && folder[0] == path::kSeparator;
}

std::string WithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != path::kSeparator)
        folder += path::kSeparator;
    return folder;
}

// The home folder of the account running us, for a process started without HOME.
std::string AccountHome() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || !IsAbsoluteFolder(found->pw_dir))
        return "";
    return found->pw_dir;
}

}  // namespace

bool XdgSettingsBuild() {
    return PIXANOTE_XDG_SETTINGS != 0;
}

std::string XdgSettingsPath(const char* xdgConfigHome, const char* home) {
    std::string folder;
    if (IsAbsoluteFolder(xdgConfigHome))
        folder = xdgConfigHome;
    else if (IsAbsoluteFolder(home))
        folder = WithSeparator(home) + ".config";
    else
        return "";
    return WithSeparator(folder) + "pixanote" + path::kSeparator + "pixanote.ini";
}

std::string XdgSettingsPath() {
    const char* home = std::getenv("HOME");
    if (IsAbsoluteFolder(home))
        return XdgSettingsPath(std::getenv("XDG_CONFIG_HOME"), home);
    const std::string accountHome = AccountHome();
    return XdgSettingsPath(std::getenv("XDG_CONFIG_HOME"),
                           accountHome.empty() ? nullptr : accountHome.c_str());
}

std::string SettingsPathFor(const std::string& executablePath, bool xdg) {
    if (xdg) {
        std::string settingsPath = XdgSettingsPath();
        if (!settingsPath.empty())
            return settingsPath;
    }
    return SettingsSession::PathForExecutable(executablePath);
}

void MakeFoldersFor(const std::string& filePath) {
    const std::string folder(path::FolderPart(filePath));
    // Each prefix that ends before a separator, the root left out: "/a", "/a/b", ...
    for (size_t end = folder.find(path::kSeparator, 1); end != std::string::npos;
         end = folder.find(path::kSeparator, end + 1)) {
        const std::string prefix = folder.substr(0, end);
        if (mkdir(prefix.c_str(), 0700) == 0)
            continue;
        int error = errno;
        if (error == EEXIST) {
            if (fs::IsExistingFolder(prefix))
                continue;
            error = ENOTDIR;
        }
        throw OperationFailure(fs::CannotCreateFileMessage(filePath, error));
    }
}

}  // namespace pixanote
