#pragma once

#include <string>

// Where the settings file of a run lives. A portable copy (and the build tree) keeps it beside
// the executable. A copy installed under a system prefix cannot write there, so a packaged
// build keeps the same file, in the same format, in the user's configuration folder instead.
namespace pixanote {

// True when this build was configured to keep its settings in the user's configuration folder
// (the PIXANOTE_USER_SETTINGS build option: $XDG_CONFIG_HOME on Linux, %APPDATA% on Windows);
// false for the portable rule.
bool XdgSettingsBuild();

// "<user's configuration folder>/pixanote/pixanote.ini" ("...\Pixanote\pixanote.ini" on
// Windows), from fs::UserConfigFolder(); empty when there is no such folder.
std::string UserSettingsPath();

// The settings file of the program at executablePath: the one place its path is worked out.
// Portable: the executable's path with its extension replaced by ".ini" (or ".ini" appended).
// XDG: UserSettingsPath(), or the portable file when no home folder can be found at all.
// An executable path that does not place the program (process::OwnPlaceKnown): always
// UserSettingsPath(), empty when there is none: no settings file.
std::string SettingsPathFor(const std::string& executablePath, bool xdg);

// Creates the missing folders above filePath (on Linux, each readable by its owner only).
// Throws OperationFailure "Cannot create file \"<absolute filePath>\". <reason>" when one cannot
// be made (a file in the way, a folder without write permission).
void MakeFoldersFor(const std::string& filePath);

}  // namespace pixanote
