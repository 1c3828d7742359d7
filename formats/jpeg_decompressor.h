#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "core/byte_source.h"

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

// The most bytes libjpeg may read itself before its work raises the limit (AllowJpegInput): the
// markers, the tables it reads, and every byte that belongs to no marker, which it reads one
// by one looking for the next marker (a JPEG start marker followed by gigabytes of zeros).
// Segments it passes over (metadata, thumbnails, comments) are skipped unread and do not count.
// The header of a real JPEG has its tables in a few hundred bytes, and a few kilobytes of
// padding at most between its segments; 1 MiB is far above that and costs a few milliseconds
// to read. More, and the data is not a JPEG image.
constexpr uint64_t kMostHeaderBytesRead = uint64_t{1} << 20;

// How a run of work on a decompressor ended.
enum class JpegRun {
    Done,    // the work returned
    Failed,  // libjpeg raised an error (or, with warningsAreErrors, a warning), the data ended
             // before the header did, or a read failed
    // libjpeg would have worked on past what it may: read more bytes itself
    // (kMostHeaderBytesRead until the work allows more), or gone over more blocks in its scans
    // than the work allows (AllowJpegInput)
    TooMuchWork,
};

// Sets up a decompressor that reads `bytes` one chunk at a time, runs `work` on it and
// destroys it. Nothing is ever printed, and no exception leaves libjpeg's frames.
JpegRun RunJpegDecompressor(ByteSource& bytes, const JpegLimits& limits, JpegWork work,
                            void* context);

// For work that reads past the header (a whole image's data): from now on, libjpeg may read
// `bytes` itself in all, counted from the start of the data, and its scans may go over
// `scanBlocks` blocks of 8 x 8 values in all, a block counting once for each scan that holds
// it. A scan that would go past that is not begun. Until then the scans are not bounded: the
// header alone reads none.
void AllowJpegInput(j_decompress_ptr cinfo, uint64_t bytes, uint64_t scanBlocks);

}  // namespace pixanote
