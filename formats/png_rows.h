#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "core/byte_source.h"

namespace pixanote {

// What is wrong with a PNG that cannot be read, by the words its refusal uses.
enum class PngProblem {
    None,
    NotPng,        // no PNG signature
    CutShort,      // the file ends before its image data does
    DamagedChunk,  // a chunk's checksum, length, type, order or contents are wrong
    BadHeader,     // IHDR holds a size, depth, colour type or method the format does not allow
    TooLarge,      // beyond kLargestPngSide, or beyond the memory the decoder may take
    DamagedData,   // the image data does not inflate, or a row's filter is invalid
};

// The most pixels a side of a PNG we read may have: the largest a TGA can have, far beyond any
// texture. Rows stay small whatever the height; the width bounds the one row buffer.
inline constexpr uint32_t kLargestPngSide = 65535;

// IHDR, as read.
struct PngHeader {
    uint32_t width = 0;  // pixels
    uint32_t height = 0;
    uint8_t bitDepth = 0;    // 1, 2, 4, 8 or 16
    uint8_t colourType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;
    bool hasTrns = false;  // a tRNS chunk stands before the image data

    // Alpha carried by the colour type, or given by tRNS.
    bool HasAlpha() const { return colourType == 4 || colourType == 6 || hasTrns; }
};

// One decoded row, or of an interlaced image one pass's share of a row: the pixels at
// firstColumn, firstColumn + columnStep, ... of `pixels` (a whole row's width of pixels) are the
// ones this row set; the others keep what earlier rows left there.
struct PngRow {
    const unsigned char* pixels = nullptr;
    uint32_t firstColumn = 0;
    uint32_t columnStep = 1;
};

// A PNG from untrusted bytes, read through libspng row by row: memory stays at one row and the
// decoder's own state, whatever the image's size. Chunks are checked by their CRC (a damaged
// ancillary chunk is left out, a damaged critical one refuses the file), ancillary chunks are
// held in at most kPngChunkCacheBytes, and an animated PNG is read as its default image.
// A read that fails in the source (its OperationFailure) is raised again from the call that met
// it, once libspng has returned.
class PngRows {
public:
    // The pixels the rows hold.
    enum class Pixels {
        Rgba,      // 4 channels, 8 bits each, or 16 bits each (host order) for a 16-bit image,
                   // tRNS applied: every colour type and depth alike
        AsStored,  // whatever costs least to decode (only validating the data)
    };

    explicit PngRows(ByteSource& source);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // Reads the signature, IHDR and every chunk before the image data.
    PngProblem Open();
    const PngHeader& header() const { return header_; }

    // After Open: starts decoding the image data into rows of `pixels`.
    PngProblem Start(Pixels pixels);
    // Bytes of one pixel of the rows (after Start).
    size_t BytesPerPixel() const { return bytesPerPixel_; }
    // The next row into `row`; PngProblem::None with `ended` set once the last row is given.
    PngProblem Next(PngRow& row, bool& ended);

private:
    // libspng's answer, with a failure of the source raised again.
    PngProblem Checked(int spngResult);

    ByteSource& source_;
    uint64_t offset_ = 0;         // of the next byte libspng reads
    std::exception_ptr failure_;  // what the source raised inside libspng's read
    struct Context;
    std::unique_ptr<Context> context_;
    PngHeader header_;
    size_t bytesPerPixel_ = 0;
    std::vector<unsigned char> row_;
    bool last_ = false;  // the row given last was the image's last
};

// The most bytes of ancillary chunks (text, ICC profiles, Exif) held at once while a PNG is
// read; one beyond it is left out, as a damaged one is. Image data is read as it goes and never
// held whole.
inline constexpr size_t kPngChunkCacheBytes = 8 * 1024 * 1024;

}  // namespace pixanote
