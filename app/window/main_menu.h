#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "core/conversion_options.h"

// The main window's menu bar, once for both windows: the menus and their items in the order
// they show, each with its caption (the & marks the key that picks it), the name of its
// component, and for the Options menu the option it switches.
namespace pixanote::window_design {

// The items, in the order of the menu bar. The Windows window derives its command IDs from it.
enum class MenuItemId {
    OpenFile1,
    OpenFolder1,
    CheckFolder1,
    Exit1,
    jpg1,
    bmp1,
    tga1,
    png1,
    Overwrite1,
    ScanSubFolders1,
    Lint1,
    Help2,
    About1,
};
inline constexpr std::size_t kMenuItemCount = 13;

struct MenuItem {
    MenuItemId id;
    std::string_view name;     // the component's name
    std::string_view caption;  // UTF-8
    // The option the item switches, its check mark showing the option's value; null for an
    // item that runs a command.
    bool ConversionOptions::*option = nullptr;
};

struct Menu {
    std::string_view name;
    std::string_view caption;
    std::span<const MenuItem> items;
};

inline constexpr std::array<MenuItem, 4> kFileItems{{
    {MenuItemId::OpenFile1, "OpenFile1", "&Open File"},
    {MenuItemId::OpenFolder1, "OpenFolder1", "Open F&older"},
    {MenuItemId::CheckFolder1, "CheckFolder1", "&Check Folder"},
    {MenuItemId::Exit1, "Exit1", "E&xit"},
}};
inline constexpr std::array<MenuItem, 7> kOptionItems{{
    {MenuItemId::jpg1, "jpg1", "Do &JPGs", &ConversionOptions::DoJPGs},
    {MenuItemId::bmp1, "bmp1", "Do &BMPs", &ConversionOptions::DoBMPs},
    {MenuItemId::tga1, "tga1", "Do &TGAs", &ConversionOptions::DoTGAs},
    {MenuItemId::png1, "png1", "Do &PNGs", &ConversionOptions::DoPNGs},
    {MenuItemId::Overwrite1, "Overwrite1", "&Overwrite", &ConversionOptions::Overwrite},
    {MenuItemId::ScanSubFolders1, "ScanSubFolders1", "&Scan SubFolders",
     &ConversionOptions::ScanSubFolders},
    {MenuItemId::Lint1, "Lint1", "&Lint when checking", &ConversionOptions::LintWhenChecking},
}};
inline constexpr std::array<MenuItem, 2> kHelpItems{{
    {MenuItemId::Help2, "Help2", "&Help"},
    {MenuItemId::About1, "About1", "&About"},
}};

inline constexpr std::array<Menu, 3> kMainMenu{{
    {"File1", "&File", kFileItems},
    {"Options1", "&Options", kOptionItems},
    {"Help1", "&Help", kHelpItems},
}};

// The item of the table with that id.
constexpr const MenuItem& MenuItemOf(MenuItemId id) {
    for (const Menu& menu : kMainMenu)
        for (const MenuItem& item : menu.items)
            if (item.id == id)
                return item;
    return kFileItems[0];  // not reached: every id has its item
}

// Every id in the table once, and in the order of the enumeration: what the Windows window's
// command IDs and the windows' lookups by id rely on.
constexpr bool IdsFollowTheTable() {
    std::size_t next = 0;
    for (const Menu& menu : kMainMenu)
        for (const MenuItem& item : menu.items)
            if (static_cast<std::size_t>(item.id) != next++)
                return false;
    return next == kMenuItemCount;
}
static_assert(IdsFollowTheTable(), "the menu table lists every MenuItemId once, in order");

}  // namespace pixanote::window_design
