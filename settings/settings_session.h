#pragma once

#include <string>

#include "formats/app_state.h"
#include "settings/ini_file.h"
#include "settings/settings_location.h"
#include "settings/stored_settings.h"

namespace pixanote {

// The settings file of one run: read once at start into an in-memory copy (`SettingsFile`),
// written whole once at close.
class SettingsSession {
public:
    // The settings of the program at executablePath, in the file SettingsPathFor names: beside
    // the executable, or in the user's configuration folder (made on the first save) for a
    // build that keeps them there.
    static SettingsSession ForProgram(const std::string& executablePath,
                                      bool userFolder = XdgSettingsBuild());

    // With makeFolder set, Save first creates the folders missing above the file (for a file
    // in the user's configuration folder); without it a missing folder fails the write.
    explicit SettingsSession(std::string settingsPath, bool makeFolder = false);

    // The start-up steps: reads the file (a missing file, or a folder of that name, gives every
    // default, see StoredSettings) and sets lastFile, lastFolder, the options, the kinds met,
    // the window's place, programVersion (cut to 255 bytes) and programFolder (the folder of
    // executablePath).
    // When the file exists but cannot be read, every value keeps its default, the session
    // remembers not to write the file, and OperationFailure "Cannot open file ..." is thrown.
    void Load(AppState& state, WindowPlace& place, const std::string& executablePath);

    // The closing steps: puts every entry of StoredSettings into the copy and writes the whole
    // copy. Throws OperationFailure ("Cannot create file ...", "Stream write error"), leaving
    // the old file intact. Does nothing after a Load that could not read the file.
    void Save(const AppState& state, WindowPlace place);

    const std::string& path() const { return path_; }
    bool writable() const { return writable_; }

private:
    std::string path_;
    IniFile settingsFile_;
    bool writable_ = true;
    bool makeFolder_ = false;
};

}  // namespace pixanote
