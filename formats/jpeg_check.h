#pragma once

#include <functional>
#include <string>

#include "core/byte_source.h"
#include "core/user_interface.h"
#include "platform/file_system.h"

namespace pixanote {

// The size of a thumbnail saved beside a photo: a JPG of exactly this frame size, both sides
// matching as the frame header gives them, is passed over by a scan.
inline constexpr unsigned kJpegThumbnailWidth = 240;  // pixels
inline constexpr unsigned kJpegThumbnailHeight = 180;

// Whether a folder scan describes this JPG: false, silently, when the file cannot be opened or
// read as a JPEG header, or when the image measures exactly 240 by 180 pixels; otherwise the
// path is logged and the answer is true. An empty file is accepted without reading a header.
// When the system itself fails to open the file (no descriptor left), nothing is known of it:
// InputFile::Open's OperationFailure ends the command.
bool TestJPG(UserInterface& ui, const fs::Place& image);

// Where TestJPG's answer comes from: JpegFileAccepted there and then, or a check done ahead.
using JpegReader = std::function<bool()>;

// TestJPG with its answer taken from `read` (which may raise what the check raised): the path
// is logged when it accepts the file.
bool TestJPG(UserInterface& ui, const fs::Place& image, const JpegReader& read);

// TestJPG's answer without the log line: opens the file, checks its header and closes it,
// touching nothing else, so a thread other than the command's may run it while the image's
// folder is held.
bool JpegFileAccepted(const fs::Place& image);

// The header check alone, over any byte source (the file, or memory for tests and fuzzers):
// true when the bytes are empty or hold a readable JPEG header of a size other than 240x180.
bool JpegHeaderAccepted(ByteSource& source);

}  // namespace pixanote
