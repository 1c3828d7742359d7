#pragma once

#include <functional>

#include "core/user_interface.h"
#include "formats/image_kind.h"
#include "formats/image_verdict.h"
#include "formats/read_inspected.h"
#include "platform/file_system.h"

namespace pixanote {

// Inspects one TGA image: logs its path, validates the header, makes sure all pixel data is
// there, announces a 16-bit image (three log lines and a beep) and classifies a 32-bit image's
// alpha. Returns the verdict: passed with the alpha kind (and alphaAllZero, tested only with
// tellAllZeroAlpha), or refused with the message for the log ("File not found : ..." when it
// cannot be opened: nothing, a folder or no regular file stands there, or we may not read it).
// Throws OperationFailure when the system fails to open it ("Cannot open file ...": no
// descriptor left) and for input/output failures after the header ("Read beyond end of file"
// for a colour map cut short).
ImageVerdict LoadTGATexture(UserInterface& ui, const fs::Place& image,
                            bool tellAllZeroAlpha = false);

// Where LoadTGATexture's reading comes from: ReadInspected there and then, or a reading done
// ahead.
using InspectionReader = std::function<InspectionReading()>;

// LoadTGATexture with its reading taken from `read`, which is called right after the path is
// logged, as LoadTGATexture reads the file: then the reading's failure is raised, a 16-bit TGA
// announced, and the verdict returned. On the command's thread, at the image's turn. Every
// inspected kind goes through here, so a PNG's path and refusal are logged as a TGA's are.
ImageVerdict LoadTGATexture(UserInterface& ui, const fs::Place& image,
                            const InspectionReader& read);

}  // namespace pixanote
