#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "formats/conversion_options.h"

// The main window's menu bar, once for both windows: the menus and their items in the order
// they show, each with its caption (the & marks the key that picks it), the name of its
// component, and for the Options menu the option it switches.
namespace pixanote::window_design {

// The items, in the order of the menu bar. The Windows window derives its command IDs from it.
enum class MenuItemId : std::size_t {
    OpenFile1,
    OpenFolder1,
    CheckFolder1,
    Exit1,
    // The kinds' items, one each, in the Options menu's order (KindItem).
    FirstKindItem,
    Overwrite1 = FirstKindItem + kImageKindCount,
    ScanSubFolders1,
    Lint1,
    Help2,
    About1,
};
inline constexpr std::size_t kMenuItemCount = 9 + kImageKindCount;

// The Options item that switches a kind.
constexpr MenuItemId KindItem(ImageKind kind) {
    return static_cast<MenuItemId>(static_cast<std::size_t>(MenuItemId::FirstKindItem) +
                                   InfoOf(kind).menuPlace);
}

struct MenuItem {
    MenuItemId id;
    std::string_view name;     // the component's name
    std::string_view caption;  // UTF-8
    // The option the item switches, its check mark showing the option's value; nothing for an
    // item that runs a command.
    std::optional<OptionSwitch> option = std::nullopt;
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
// The kinds' items in the kind table's menu order, then the named options.
constexpr std::array<MenuItem, kImageKindCount + 3> OptionItems() {
    std::array<MenuItem, kImageKindCount + 3> items{};
    std::size_t next = 0;
    for (ImageKind kind : KindsInMenuOrder()) {
        const ImageKindInfo& info = InfoOf(kind);
        items[next++] = {KindItem(kind), info.menuName, info.menuCaption, OptionSwitch{kind}};
    }
    items[next++] = {MenuItemId::Overwrite1, "Overwrite1", "&Overwrite",
                     FlagSwitch(&ConversionOptions::Overwrite)};
    items[next++] = {MenuItemId::ScanSubFolders1, "ScanSubFolders1", "&Scan SubFolders",
                     FlagSwitch(&ConversionOptions::ScanSubFolders)};
    items[next++] = {MenuItemId::Lint1, "Lint1", "&Lint when checking",
                     FlagSwitch(&ConversionOptions::LintWhenChecking)};
    return items;
}
inline constexpr std::array<MenuItem, kImageKindCount + 3> kOptionItems = OptionItems();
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
