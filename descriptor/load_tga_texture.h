#pragma once

#include <functional>

#include "core/user_interface.h"
#include "formats/image_kind.h"
#include "formats/image_verdict.h"
#include "formats/read_inspected.h"
#include "platform/file_system.h"

namespace pixanote {

// Where an inspected image's reading comes from: ReadInspected there and then, or a reading done
// ahead.
using InspectionReader = std::function<InspectionReading()>;

// The log of one inspected image, its reading taken from `read`: every inspected kind goes
// through here. An image of a kind refused aloud has its path logged first, and `read` is called
// right after, where the file is opened; one whose kind's refusals are silent (a JPG) is read
// first, and its path logged only once it is accepted. Then the reading's failure is raised, a
// 16-bit TGA announced (three log lines and a beep), and the verdict returned; a refusal's
// message is left to the caller. On the command's thread, at the image's turn.
ImageVerdict LoadInspectedImage(UserInterface& ui, const fs::Place& image, ImageKind kind,
                                const InspectionReader& read);

// The same, reading the file there and then (ReadInspected).
ImageVerdict LoadInspectedImage(UserInterface& ui, const fs::Place& image, ImageKind kind,
                                bool tellAllZeroAlpha);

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

// Whether a folder scan describes this JPG: false, silently, when the file cannot be opened or
// read as a JPEG header, or when the image measures exactly 240 by 180 pixels; otherwise the
// path is logged and the answer is true. An empty file is accepted without reading a header.
// When the system itself fails to open the file (no descriptor left), nothing is known of it:
// InputFile::Open's OperationFailure ends the command.
bool TestJPG(UserInterface& ui, const fs::Place& image);

}  // namespace pixanote
