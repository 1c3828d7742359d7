#pragma once

#include <cstdint>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace pixanote::reference {

// Reads a JPEG header through the source manager that `attach` installs on the decompress
// object, with an image required, libjpeg's warnings ignored and its errors turned into false.
// On true, width and height hold the frame's size in pixels.
bool ReadJpegSize(void (*attach)(j_decompress_ptr cinfo, void* context), void* context,
                  unsigned& width, unsigned& height);

// A size that a folder scan passes over: the 240 x 180 thumbnails.
inline bool IsThumbnailSize(unsigned width, unsigned height) {
    return width == 240 && height == 180;
}

}  // namespace pixanote::reference
