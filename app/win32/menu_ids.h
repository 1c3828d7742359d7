#pragma once

// The command IDs of the main window's menu items: the WM_COMMAND each item sends, and the
// handle tests use to send one.
namespace pixanote::win32 {

enum MenuCommand : int {
    kOpenFile1 = 1001,
    kOpenFolder1,
    kExit1,
    kJpg1,
    kBmp1,
    kTga1,
    kOverwrite1,
    kScanSubFolders1,
    kHelp2,
    kAbout1,
};

}  // namespace pixanote::win32
