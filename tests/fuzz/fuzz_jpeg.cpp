// Arbitrary bytes as a JPG file: the header check must return without crashing, leaking or
// reading out of bounds, and agree with libjpeg's own memory source reading the same bytes in
// one piece (our source hands them over in chunks and skips large segments without reading).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/byte_source.h"
#include "formats/jpeg_check.h"
#include "tests/fixtures/reference_jpeg.h"
#include "tests/fuzz/fuzz_targets.h"

namespace pixanote::fuzzing {
namespace {

// The rule read with libjpeg's stock memory source: empty bytes pass; otherwise the header
// must read, and a frame of 240 x 180 pixels is passed over.
bool ReferenceAccepts(const uint8_t* data, size_t size) {
    if (size == 0)
        return true;
    unsigned width = 0;
    unsigned height = 0;
    return reference::ReadJpegSize(data, size, width, height) &&
           !reference::IsThumbnailSize(width, height);
}

}  // namespace

int JpegOneInput(const uint8_t* data, size_t size) {
    MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool accepted = JpegHeaderAccepted(source);
    Require(accepted == ReferenceAccepts(data, size),
            "the same verdict as libjpeg reading the bytes in one piece");
    return 0;
}

}  // namespace pixanote::fuzzing
