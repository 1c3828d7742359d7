#pragma once

#include <string_view>

#include "core/byte_source.h"
#include "formats/image_verdict.h"

namespace pixanote {

// The size of a thumbnail saved beside a photo: a JPG of exactly this frame size, both sides
// matching as the frame header gives them, is passed over by a scan.
inline constexpr unsigned kJpegThumbnailWidth = 240;  // pixels
inline constexpr unsigned kJpegThumbnailHeight = 180;

// The JPG's inspection, the header check (JpegHeaderAccepted) as a verdict: passed with no alpha,
// or refused. A JPG's refusals are silent (ImageKindInfo::refusedSilently), so the refusal's
// message is never shown. No alpha is looked for: tellAllZeroAlpha changes nothing.
ImageVerdict InspectJpeg(ByteSource& source, std::string_view fileName, bool tellAllZeroAlpha);

// The header check alone, over any byte source (the file, or memory for tests and fuzzers):
// true when the bytes are empty or hold a readable JPEG header of a size other than 240x180.
bool JpegHeaderAccepted(ByteSource& source);

}  // namespace pixanote
