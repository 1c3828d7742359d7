#include "formats/png_inspection.h"

#include <cstring>
#include <string>

#include "formats/alpha_scan.h"
#include "formats/png_rows.h"

namespace pixanote {

namespace {

std::string RefusalFor(PngProblem problem, std::string_view fileName) {
    std::string text = "Couldn't load \"";
    text += fileName;
    text += "\". ";
    switch (problem) {
        case PngProblem::None:
            break;
        case PngProblem::NotPng:
            return text + "Not a PNG image.";
        case PngProblem::CutShort:
            return text + "The PNG is cut short.";
        case PngProblem::DamagedChunk:
            return text + "A PNG chunk is damaged.";
        case PngProblem::BadHeader:
            return text + "Invalid PNG header.";
        case PngProblem::TooLarge:
            return text + "Image too large.";
        case PngProblem::DamagedData:
            return text + "The PNG image data is damaged.";
    }
    return text;
}

// The alpha of the pixels a row set, added to what the rows before it showed (AlphaSeen: one lay
// between 0 and the largest, one was not 0), 4 or 8 bytes each (RGBA, 8 or 16 bits a channel);
// whether one is not 0 only when asked.
void LookAtAlpha(const PngRow& row, uint32_t width, size_t bytesPerPixel, bool tellNonZero,
                 AlphaSeen& seen) {
    if (bytesPerPixel == 4 && row.columnStep == 1) {
        const size_t bytes = size_t{width} * 4;
        seen.partial = seen.partial || HasPartialAlpha(row.pixels, bytes);
        if (tellNonZero && !seen.nonZero)
            seen.nonZero = HasNonZeroAlpha(row.pixels, bytes);
        return;
    }
    for (uint32_t x = row.firstColumn; x < width; x += row.columnStep) {
        const unsigned char* pixel = row.pixels + size_t{x} * bytesPerPixel;
        unsigned alpha = pixel[3];
        unsigned largest = 255;
        if (bytesPerPixel == 8) {
            uint16_t wide;
            std::memcpy(&wide, pixel + 6, sizeof wide);  // host order
            alpha = wide;
            largest = 65535;
        }
        seen.partial = seen.partial || (alpha != 0 && alpha != largest);
        seen.nonZero = seen.nonZero || alpha != 0;
    }
}

}  // namespace

ImageVerdict InspectPng(ByteSource& source, std::string_view fileName, bool tellAllZeroAlpha) {
    PngRows png(source);
    if (const PngProblem problem = png.Open(); problem != PngProblem::None)
        return ImageVerdict::Refuse(RefusalFor(problem, fileName));
    const PngHeader& header = png.header();
    const bool hasAlpha = header.HasAlpha();
    if (const PngProblem problem =
            png.Start(hasAlpha ? PngRows::Pixels::Rgba : PngRows::Pixels::AsStored);
        problem != PngProblem::None)
        return ImageVerdict::Refuse(RefusalFor(problem, fileName));

    AlphaSeen seen;
    for (;;) {
        PngRow row;
        bool ended = false;
        if (const PngProblem problem = png.Next(row, ended); problem != PngProblem::None)
            return ImageVerdict::Refuse(RefusalFor(problem, fileName));
        if (ended)
            break;
        // Once one alpha lies between, the verdict is known; the rest is only decoded, to be
        // sure all of it is there.
        if (hasAlpha && !seen.partial)
            LookAtAlpha(row, header.width, png.BytesPerPixel(), tellAllZeroAlpha, seen);
    }
    if (!hasAlpha)
        return ImageVerdict::Pass(AlphaKind::None);
    if (seen.partial)
        return ImageVerdict::Pass(AlphaKind::Semitransparent);
    if (tellAllZeroAlpha && !seen.nonZero)
        return ImageVerdict::PassClear();
    return ImageVerdict::Pass(AlphaKind::Masked);
}

}  // namespace pixanote
