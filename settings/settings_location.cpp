#include "settings/settings_location.h"

#include "core/operation_failure.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"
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

std::string WithoutTrailingSeparators(std::string_view folder) {
    while (folder.size() > 1 && path::EndsFolderPart(folder.back()) && folder.back() != ':')
        folder.remove_suffix(1);
    return std::string(folder);
}

// Makes `folder` and whatever is missing above it, from the deepest folder that exists down.
void MakeFolderAndParents(const std::string& folder, const std::string& filePath) {
    if (folder.empty() || fs::IsExistingFolder(folder))
        return;
    const std::string parent = WithoutTrailingSeparators(path::FolderPart(folder));
    if (!parent.empty() && parent != folder)
        MakeFolderAndParents(parent, filePath);
    if (int error = fs::MakeFolder(folder))
        throw OperationFailure(fs::CannotCreateFileMessage(filePath, error), error);
}

}  // namespace

bool XdgSettingsBuild() {
    return PIXANOTE_XDG_SETTINGS != 0;
}

std::string UserSettingsPath() {
    const std::string folder = fs::UserConfigFolder();
    if (folder.empty())
        return "";
    return folder + path::kSeparator + kSettingsFolderName + path::kSeparator + "pixanote.ini";
}

std::string SettingsPathFor(const std::string& executablePath, bool xdg) {
    if (xdg) {
        std::string settingsPath = UserSettingsPath();
        if (!settingsPath.empty())
            return settingsPath;
    }
    return path::ReplaceExtension(executablePath, ".ini");
}

void MakeFoldersFor(const std::string& filePath) {
    MakeFolderAndParents(WithoutTrailingSeparators(path::FolderPart(filePath)), filePath);
}

}  // namespace pixanote
