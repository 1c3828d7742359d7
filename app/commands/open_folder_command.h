#pragma once

#include <string>

#include "core/user_interface.h"
#include "formats/app_state.h"

namespace pixanote {

// Scans one folder the user named: remembers it in state.lastFolder, logs it with one separator
// appended and scans it with the options in force. File > Open Folder runs it for the folder
// chosen, a drop on the window for each folder dropped.
void ScanChosenFolder(AppState& state, UserInterface& ui, const std::string& folder);

// File > Open Folder: asks for a folder (the browser starts in state.lastFolder) and scans it
// (ScanChosenFolder). Cancelling changes nothing.
void OpenFolder1Click(AppState& state, UserInterface& ui);

}  // namespace pixanote
