#pragma once

#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/byte_source.h"

namespace pixanote {

// Work on a decompressor that RunJpegDecompressor set up. It may call any libjpeg function. An
// error leaves it by a long jump, so it must own nothing with a destructor: plain data, and
// memory from libjpeg's own pools, which the decompressor's destruction frees.
using JpegWork = void (*)(j_decompress_ptr cinfo, void* context);

struct JpegLimits {
    // Stop at libjpeg's first warning too (corrupt data it would otherwise fill in with grey).
    bool warningsAreErrors = false;
    // libjpeg's max_memory_to_use, in bytes; 0 keeps its default. Buffers over the whole image
    // (a progressive JPEG's) that do not fit are an error, since no backing store exists.
    long maxMemory = 0;
};

// Sets up a decompressor that reads `bytes` one chunk at a time, runs `work` on it and
// destroys it. True when the work returned; false when libjpeg raised an error (or, with
// warningsAreErrors, a warning), the data ended before the header did, or a read failed.
// Nothing is ever printed, and no exception leaves libjpeg's frames.
bool RunJpegDecompressor(ByteSource& bytes, const JpegLimits& limits, JpegWork work, void* context);

}  // namespace pixanote
