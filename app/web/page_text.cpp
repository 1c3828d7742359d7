/*
 * Builds the JSON by hand, appending to one string, out of the same tables of labels, menus and
 * options that the window is described by. Captions lose their key marks on the way, and an
 * option's name is found by looking for its member among the stored settings. Nothing is kept
 * between calls.
 */
#include "app/web/page_text.h"

#include <string_view>

#include "app/window/main_menu.h"
#include "app/window/window_design.h"
#include "core/json_string.h"
#include "formats/conversion_options.h"
#include "settings/stored_settings.h"

namespace pixanote::web {

namespace {

namespace design = window_design;

// A menu caption as the page shows it: without the & that marks its key.
std::string WithoutKeyMark(std::string_view caption) {
    // "&File" comes out as "File".
    std::string text;
    for (char c : caption)
        if (c != '&')
            text += c;
    return text;
}

// The name the settings keep an option under.
std::string_view StoredNameOf(const OptionSwitch& option) {
    // A scratch object whose values don't matter: the option and the visitor must look into the
    // same one, since members are matched by address.
    StoredSettings settings;
    const bool* wanted = &option.In(settings.options);
    std::string_view found;
    ForEachStoredSetting(
        settings, [&](std::string_view, std::string_view name, const auto& member, auto&&...) {
            if (static_cast<const void*>(&member) == wanted)
                found = name;
        });
    // Empty when no stored member is the option's own.
    return found;
}

}  // namespace

std::string PageText() {
    const ConversionOptions defaults;
    std::string json = "{\"product\":" + JsonString(design::kProductName);
    json += ",\"version\":" + JsonString(design::kVersionLine);
    json += ",\"about\":[";
    const design::WrappedLabel* labels[] = {&design::kCreditLine, &design::kComments,
                                            &design::kLicense1,   &design::kLicense2,
                                            &design::kLiability,  &design::kTrademark};
    // The comma goes before each label but the first, told by its pointer, so the first must not
    // appear twice in the list.
    for (const design::WrappedLabel* label : labels) {
        if (label != labels[0])
            json += ',';
        json += JsonString(label->text);
    }
    json += "],\"commands\":{";
    const design::MenuItemId commands[] = {design::MenuItemId::OpenFolder1,
                                           design::MenuItemId::CheckFolder1,
                                           design::MenuItemId::About1};
    for (design::MenuItemId id : commands) {
        const design::MenuItem& item = design::MenuItemOf(id);
        if (id != commands[0])
            json += ',';
        json += JsonString(item.name) + ':' + JsonString(WithoutKeyMark(item.caption));
    }
    json += "},\"menus\":{";
    for (const design::Menu& menu : design::kMainMenu) {
        // Compares addresses, so the loop variable has to stay a reference: a copy would never
        // equal the first element.
        if (&menu != &design::kMainMenu[0])
            json += ',';
        json += JsonString(menu.name) + ':' + JsonString(WithoutKeyMark(menu.caption));
    }
    json += "},\"options\":[";
    // The order is part of the contract: web_main.cpp gives the item at index 2 the bit 1 << 2.
    for (const design::MenuItem& item : design::kOptionItems) {
        if (&item != &design::kOptionItems[0])
            json += ',';
        json += "{\"name\":" + JsonString(StoredNameOf(*item.option));
        json += ",\"caption\":" + JsonString(WithoutKeyMark(item.caption));
        json += ",\"default\":";
        json += item.option->In(defaults) ? "true" : "false";
        json += '}';
    }
    return json + "]}";
}

}  // namespace pixanote::web
