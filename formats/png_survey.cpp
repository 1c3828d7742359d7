/*
 * Tells whether every pixel of a PNG equals its first, decoding through PngRows in the order Open,
 * Start, Next and stopping at the first pixel that differs.
 */
#include <cstring>

#include "formats/image_survey.h"
#include "formats/png_rows.h"

namespace pixanote {

ImageSurvey SurveyPng(ByteSource& source) {
    PngRows png(source);
    if (png.Open() != PngProblem::None)
        return {};
    const PngHeader& header = png.header();
    ImageSurvey survey{true, header.width, header.height, false};
    if (png.Start(PngRows::Pixels::Rgba) != PngProblem::None)
        return survey;
    const size_t pixelBytes = png.BytesPerPixel();
    // Room for the widest pixel of Rgba rows: 4 channels of 16 bits make 8 bytes.
    unsigned char first[8];
    bool firstSeen = false;
    for (;;) {
        PngRow row;
        bool ended = false;
        // Rows that cannot be decoded leave the image unjudged.
        if (png.Next(row, ended) != PngProblem::None)
            return survey;
        if (ended)
            break;
        // The columns an interlaced pass skips still hold older pixels; starting at 4 with a step
        // of 8 compares columns 4, 12, 20.
        for (uint32_t x = row.firstColumn; x < header.width; x += row.columnStep) {
            const unsigned char* pixel = row.pixels + size_t{x} * pixelBytes;
            if (!firstSeen) {
                std::memcpy(first, pixel, pixelBytes);
                firstSeen = true;
            } else if (std::memcmp(pixel, first, pixelBytes) != 0) {
                return survey;
            }
        }
    }
    survey.uniform = firstSeen;
    return survey;
}

}  // namespace pixanote
