#pragma once

#include <string>
#include <string_view>

#include "core/user_interface.h"
#include "formats/app_state.h"

namespace pixanote {

// What marks a finding's line in the window's log, so that the eye finds it among the rest.
inline constexpr std::string_view kFindingMark = "!! ";

// Checks one folder the user named, as pixanote-cli --check checks it, with the options in
// force (the kinds, ScanSubFolders) and the lint when LintWhenChecking is set, and writes
// nothing, whatever Overwrite says: remembers it in state.lastFolder, logs it with one separator
// appended, then each finding as the check's line after kFindingMark (a right image gets no
// line), then the check's summary line. While it runs, ShowProgress tells how many images are
// checked. No kind enabled is refused with the scan's message, and no summary follows.
void CheckChosenFolder(AppState& state, UserInterface& ui, const std::string& folder);

// File > Check Folder: asks for a folder as File > Open Folder does (the browser starts in
// state.lastFolder; only a folder chosen in it is checked) and checks it (CheckChosenFolder).
// Cancelling changes nothing.
void CheckFolder1Click(AppState& state, UserInterface& ui);

}  // namespace pixanote
