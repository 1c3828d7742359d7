#pragma once

#include <string>

#include "core/version.h"
#include "formats/conversion_options.h"

namespace pixanote {

// The main window's place on the screen: left and top edge of the whole window (its frame's
// corner, title bar and borders included), in pixels.
struct WindowPlace {
    int left = 200;
    int top = 100;
};

// Everything the settings file keeps. A default-constructed value holds every default: a file
// without an entry gives the member's initial value here (the options' come from
// ConversionOptions, the window's from WindowPlace).
struct StoredSettings {
    std::string lastFile;
    ConversionOptions options;
    WindowPlace place;
    std::string programVersion = PIXANOTE_VERSION;
};

// The settings file's one table: hands `visit` each entry's section, name (std::string_view) and
// member, in the order the entries are read and first written. Loading and saving both walk it, so
// an entry is described here and nowhere else. `Settings` is StoredSettings, const or not. An entry
// added after the first release also hands its default: it is written at close only when the file
// held it or its value is not that default, so that the file of someone who never used what it
// keeps stays byte for byte as it was.
template <typename Settings, typename Visit>
void ForEachStoredSetting(Settings& settings, Visit&& visit) {
    const StoredSettings defaults;
    visit("MRU", "lastfile", settings.lastFile);
    // The kinds of the first release, the two named options, the kinds added later, then the
    // options added later.
    for (const ImageKindInfo& info : kImageKinds)
        if (info.firstRelease)
            visit("Options", info.settingsEntry, settings.options.Do(info.kind));
    visit("Options", "Overwrite", settings.options.Overwrite);
    visit("Options", "ScanSubFolders", settings.options.ScanSubFolders);
    for (const ImageKindInfo& info : kImageKinds)
        if (!info.firstRelease)
            visit("Options", info.settingsEntry, settings.options.Do(info.kind),
                  defaults.options.Do(info.kind));
    visit("Options", "LintWhenChecking", settings.options.LintWhenChecking,
          defaults.options.LintWhenChecking);
    // Applied as read, even partly off the screen, unless the title bar would lie on no screen
    // (window_design::PlaceOnScreens).
    visit("Position", "Left", settings.place.left);
    visit("Position", "Top", settings.place.top);
    visit("Program", "Version", settings.programVersion);
}

}  // namespace pixanote
