#pragma once

#include "core/app_state.h"
#include "core/user_interface.h"

namespace pixanote {

// File > Open Folder: asks for a folder (the browser starts in state.lastFolder), remembers it in
// state.lastFolder, logs it with one separator appended and scans it. Cancelling changes nothing.
void OpenFolder1Click(AppState& state, UserInterface& ui);

}  // namespace pixanote
