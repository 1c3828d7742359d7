#include "settings/settings_location.h"

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
#include "platform/process.h"
#include "platform/user_folders.h"

namespace pixanote {

namespace {

// The folder of our own inside the user's configuration folder, named as each platform's
// programs name theirs.
#ifdef _WIN32
constexpr const char* kSettingsFolderName = "Pixanote";
#else
constexpr const char* kSettingsFolderName = "pixanote";
#endif

}  // namespace

bool XdgSettingsBuild() {
    return PIXANOTE_USER_SETTINGS != 0;
}

std::string UserSettingsPath() {
    const std::string folder = fs::UserConfigFolder();
    if (folder.empty())
        return "";
    return folder + path::kSeparator + kSettingsFolderName + path::kSeparator + "pixanote.ini";
}

std::string SettingsPathFor(const std::string& executablePath, bool xdg) {
    // An executable whose own path could not be read has no folder of its own: its settings
    // live in the user's folder, or nowhere, never in the current folder.
    const bool ownFolderKnown = process::OwnPlaceKnown(executablePath);
    if (xdg || !ownFolderKnown) {
        std::string settingsPath = UserSettingsPath();
        if (!settingsPath.empty() || !ownFolderKnown)
            return settingsPath;
    }
    return path::ReplaceExtension(executablePath, ".ini");
}

void MakeFoldersFor(const std::string& filePath) {
    if (int error = fs::MakeFolders(path::WithoutTrailingSeparators(path::FolderPart(filePath))))
        throw OperationFailure(fs::CannotCreateFileMessage(filePath, error), error);
}

}  // namespace pixanote
