#pragma once

#include <atomic>
#include <exception>
#include <functional>

#include "core/user_interface.h"
#include "descriptor/image_kind.h"
#include "descriptor/image_verdict.h"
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

// What reading one inspected image found, before anything of it is shown.
struct InspectionReading {
    ImageVerdict verdict;
    // What the reading raised (an OperationFailure, or anything else), for the image's turn.
    std::exception_ptr failure;
};

// The reading half of LoadTGATexture, for an image of any kind that is inspected (a TGA, a PNG):
// opens the file, runs its kind's inspector and closes it, and shows nothing; whatever it raises
// is kept in the reading. It touches nothing but the file and its
// own memory, so a thread other than the command's may run it, while the image's folder is held.
// When `abandon` is set meanwhile, the reading ends at its next read, with a failure of its own:
// the caller has dropped it.
InspectionReading ReadInspected(const fs::Place& image, ImageKind kind, bool tellAllZeroAlpha,
                                const std::atomic<bool>* abandon = nullptr);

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
