#pragma once

#include "core/app_state.h"
#include "core/user_interface.h"

namespace pixanote {

// File > Open File: asks for one image, remembers its folder in state.lastFolder and writes its
// descriptor with Overwrite forced on for this one call (put back even when the call fails).
// Any extension but ".tga" (in any letter case) takes the non-TGA road; nothing is refused.
void DescribeChosenFile(AppState& state, UserInterface& ui);

}  // namespace pixanote
