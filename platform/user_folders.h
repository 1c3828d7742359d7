#pragma once

#include <string>

// The per-user folders a program keeps its files in, and making folders for them.
namespace pixanote::fs {

// The folder where this user's programs keep their settings, without a trailing separator:
// $XDG_CONFIG_HOME, else $HOME/.config, else the account's home folder + "/.config" on Linux;
// the roaming application-data folder (%APPDATA%, from SHGetKnownFolderPath) on Windows.
// Empty when none can be found.
std::string UserConfigFolder();

#ifndef _WIN32
// The Linux rule from the two variables' values (null when unset): a relative or empty
// XDG_CONFIG_HOME is ignored, as the base-directory rules say, and a relative home counts as
// none. Empty when neither gives an absolute folder.
std::string ConfigFolderFrom(const char* xdgConfigHome, const char* home);
#endif

// Creates one folder (readable by its owner only, on Linux). Returns 0, or the system's error
// code (errno, or GetLastError() on Windows); a folder that is already there is no error.
int MakeFolder(const std::string& path);

// Makes `folder` and whatever is missing above it, from the deepest folder that exists down.
// Returns 0, or the error of the first folder that cannot be made.
int MakeFolders(const std::string& folder);

}  // namespace pixanote::fs
