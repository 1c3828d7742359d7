#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/byte_source.h"
#include "formats/image_verdict.h"

namespace pixanote {

// Size of the pieces in which the pixels of a 32-bit image are read, a whole number of pixels.
inline constexpr size_t kTgaChunkBytes = 256 * 1024;

// Judges the TGA held by `source`; fileName is the name the messages use. Touches nothing but
// the source, and never holds more than one chunk of pixels: completeness is decided from the
// source's size, and only a 32-bit image has its pixels read (until the first partial alpha).
// A source shorter than the header, or whose header cannot be read, is refused as not found.
// Throws OperationFailure when a read after the header fails, and "Read beyond end of file"
// when an 8-bit colour-mapped image ends inside its colour map.
// With tellAllZeroAlpha, a 32-bit image's alpha bytes are also tested for all being 0, in the
// same pass (alphaAllZero); without it, that test costs nothing.
ImageVerdict InspectTga(ByteSource& source, std::string_view fileName,
                        bool tellAllZeroAlpha = false);

// Where the pixels of an image the inspection would pass lie, from the header and the source's
// size alone: uncompressed (type 1 with 8-bit indices, or type 2 at 8, 16, 24 or 32 bits), every
// pixel byte present. Nothing when the header breaks one of those rules or cannot be read.
struct TgaPixelLayout {
    uint16_t width = 0;  // pixels
    uint16_t height = 0;
    uint8_t bytesPerPixel = 0;
    uint64_t start = 0;  // offset of the first pixel byte
};
std::optional<TgaPixelLayout> TgaLayoutOf(ByteSource& source);

}  // namespace pixanote
