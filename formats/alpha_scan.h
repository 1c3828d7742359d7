#pragma once

#include <cstddef>

namespace pixanote {

// The scan of 4-byte pixels' alpha bytes that every inspected kind shares (a 32-bit TGA's
// pixels, a PNG's rows as RGBA). `bytes` is a whole number of pixels; a remainder is ignored.
// Each runs 32 bytes at a time without branching on each pixel, so it keeps pace with reading
// the file.

// True when some pixel has an alpha byte from 1 to 254.
bool HasPartialAlpha(const unsigned char* pixels, size_t bytes);

// True when some pixel has an alpha byte other than 0.
bool HasNonZeroAlpha(const unsigned char* pixels, size_t bytes);

// What one pass over some pixels saw of their alpha bytes.
struct AlphaSeen {
    bool partial = false;  // some alpha byte from 1 to 254 (the pass stops there)
    bool nonZero = false;  // some alpha byte other than 0; true whenever partial is
};

// Both answers in one pass, for a caller that asked whether every alpha byte is 0.
AlphaSeen SeeAlpha(const unsigned char* pixels, size_t bytes);

}  // namespace pixanote
