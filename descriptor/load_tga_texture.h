#pragma once

#include <string>

#include "core/app_state.h"
#include "core/user_interface.h"
#include "platform/file_system.h"

namespace pixanote {

// Inspects one TGA image: logs its path, validates the header, makes sure all pixel data is
// there, announces a 16-bit image (three log lines and a beep) and classifies a 32-bit image's
// alpha. Returns true and sets state.alphaKind (and state.alphaAllZero, tested only with
// tellAllZeroAlpha) when the image passed; returns false and sets state.lastErrorText when it
// was refused. Throws OperationFailure for input/output failures after the header ("Read beyond
// end of file" for a colour map cut short).
bool LoadTGATexture(AppState& state, UserInterface& ui, const fs::Place& image,
                    bool tellAllZeroAlpha = false);

}  // namespace pixanote
