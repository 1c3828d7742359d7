#pragma once

#include <string>

#include "core/app_state.h"
#include "settings/ini_file.h"

namespace pixanote {

// The main window's place on the screen: left and top edge of the whole window, in pixels.
struct WindowPlace {
    int left = 200;
    int top = 100;
};

// The settings file of one run: read once at start into an in-memory copy (`SettingsFile`),
// written whole once at close.
class SettingsSession {
public:
    // The settings file that belongs to an executable: its path with the extension replaced by
    // ".ini" (or ".ini" appended).
    static std::string PathForExecutable(const std::string& executablePath);

    // With makeFolder set, Save first creates the folders missing above the file (for a file
    // in the user's configuration folder); without it a missing folder fails the write.
    explicit SettingsSession(std::string settingsPath, bool makeFolder = false);

    // The start-up steps: reads the file (a missing file, or a folder of that name, gives every
    // default) and sets lastFile, lastFolder, the five options, the window's place,
    // programVersion (cut to 255 bytes) and programFolder (the folder of executablePath).
    // When the file exists but cannot be read, every value keeps its default, the session
    // remembers not to write the file, and OperationFailure "Cannot open file ..." is thrown.
    void Load(AppState& state, WindowPlace& place, const std::string& executablePath);

    // The closing steps: puts the nine values into the copy and writes the whole copy. Throws
    // OperationFailure ("Cannot create file ...", "Stream write error"), leaving the old file
    // intact. Does nothing after a Load that could not read the file.
    void Save(const AppState& state, WindowPlace place);

    const std::string& path() const { return path_; }
    bool writable() const { return writable_; }

private:
    std::string path_;
    IniFile settingsFile_;
    bool writable_ = true;
    bool makeFolder_ = false;
};

// Copy all five options into state.savedOptions, and back.
void SaveOptions(AppState& state);
void RestoreOptions(AppState& state);

}  // namespace pixanote
