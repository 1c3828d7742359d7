#pragma once

#include "app/window/main_menu.h"

// The command IDs of the main window's menu items: the WM_COMMAND each item sends, and the
// handle tests use to send one. They follow the menu table's ids.
namespace pixanote::win32 {

inline constexpr int kFirstMenuCommand = 1001;

constexpr int CommandOf(window_design::MenuItemId item) {
    return kFirstMenuCommand + static_cast<int>(item);
}

enum MenuCommand : int {
    kOpenFile1 = CommandOf(window_design::MenuItemId::OpenFile1),
    kOpenFolder1 = CommandOf(window_design::MenuItemId::OpenFolder1),
    kCheckFolder1 = CommandOf(window_design::MenuItemId::CheckFolder1),
    kExit1 = CommandOf(window_design::MenuItemId::Exit1),
    kJpg1 = CommandOf(window_design::KindItem(ImageKind::Jpg)),
    kBmp1 = CommandOf(window_design::KindItem(ImageKind::Bmp)),
    kTga1 = CommandOf(window_design::KindItem(ImageKind::Tga)),
    kPng1 = CommandOf(window_design::KindItem(ImageKind::Png)),
    kOverwrite1 = CommandOf(window_design::MenuItemId::Overwrite1),
    kScanSubFolders1 = CommandOf(window_design::MenuItemId::ScanSubFolders1),
    kLint1 = CommandOf(window_design::MenuItemId::Lint1),
    kHelp2 = CommandOf(window_design::MenuItemId::Help2),
    kAbout1 = CommandOf(window_design::MenuItemId::About1),
};

}  // namespace pixanote::win32
