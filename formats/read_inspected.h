#pragma once

#include <atomic>
#include <exception>

#include "formats/image_kind.h"
#include "formats/image_verdict.h"
#include "platform/file_system.h"

namespace pixanote {

// What reading one inspected image found, before anything of it is shown.
struct InspectionReading {
    ImageVerdict verdict;
    // What the reading raised (an OperationFailure, or anything else), for the image's turn.
    std::exception_ptr failure;
};

// The reading of an image whose kind is inspected (a TGA, a PNG, a JPG): opens the file, runs its
// kind's inspector and closes it, and shows nothing; whatever it raises is kept in the reading. It
// touches nothing but the file and its own memory, so a thread other than the command's may run
// it, while the image's folder is held. When `abandon` is set meanwhile, the reading ends at its
// next read, with a failure of its own: the caller has dropped it.
InspectionReading ReadInspected(const fs::Place& image, ImageKind kind, bool tellAllZeroAlpha,
                                const std::atomic<bool>* abandon = nullptr);

}  // namespace pixanote
