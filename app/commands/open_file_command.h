#pragma once

#include <string>

#include "core/user_interface.h"
#include "formats/app_state.h"

namespace pixanote {

// Writes the descriptor of one image the user named: remembers its folder in state.lastFolder
// and writes with Overwrite forced on for this one call (put back even when the call fails).
// A ".tga" or ".png" (in any letter case) is inspected first; any other name is described
// without being opened, and nothing is refused.
// File > Open File runs it for the image chosen, a drop on the window for each image dropped.
void DescribeImage(AppState& state, UserInterface& ui, const std::string& imagePath);

// File > Open File: asks for one image, starting in state.lastFolder, and describes it
// (DescribeImage). Cancelling changes nothing.
void DescribeChosenFile(AppState& state, UserInterface& ui);

}  // namespace pixanote
