#pragma once

#include "core/user_interface.h"
#include "descriptor/tga_inspection.h"
#include "platform/file_system.h"

namespace pixanote {

// Inspects one TGA image: logs its path, validates the header, makes sure all pixel data is
// there, announces a 16-bit image (three log lines and a beep) and classifies a 32-bit image's
// alpha. Returns the verdict: passed with the alpha kind (and alphaAllZero, tested only with
// tellAllZeroAlpha), or refused with the message for the log ("File not found : ..." when the
// file cannot be opened). Throws OperationFailure for input/output failures after the header
// ("Read beyond end of file" for a colour map cut short).
TgaVerdict LoadTGATexture(UserInterface& ui, const fs::Place& image, bool tellAllZeroAlpha = false);

}  // namespace pixanote
