#pragma once

#include <string>

// Where the settings file of a run lives. A portable copy (and the build tree) keeps it beside
// the executable. A copy installed under a system prefix cannot write there, so a packaged
// build keeps the same file, in the same format, in the user's configuration folder instead.
namespace pixanote {

// True when this build was configured to keep its settings in the user's configuration folder
// (the PIXANOTE_XDG_SETTINGS build option); false for the portable rule.
bool XdgSettingsBuild();

// "<xdgConfigHome>/pixanote/pixanote.ini", or "<home>/.config/pixanote/pixanote.ini" when
// xdgConfigHome is null, empty or relative (the base-directory rules ignore a relative one).
// Empty when neither gives an absolute folder.
std::string XdgSettingsPath(const char* xdgConfigHome, const char* home);

// The same from the environment: XDG_CONFIG_HOME, then HOME, then the home folder of the
// user's account.
std::string XdgSettingsPath();

// The settings file of the program at executablePath. Portable: the executable's path with
// ".ini" for its extension. XDG: XdgSettingsPath(), or the portable file when no home folder
// can be found at all.
std::string SettingsPathFor(const std::string& executablePath, bool xdg);

// Creates the missing folders above filePath, each readable by its owner only. Throws
// OperationFailure "Cannot create file \"<absolute filePath>\". <reason>" when one cannot be
// made (a file in the way, a folder without write permission).
void MakeFoldersFor(const std::string& filePath);

}  // namespace pixanote
